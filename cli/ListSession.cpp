#include "cli/ListSession.h"

#include <filesystem>

#include "cli/StationOption.h"
#include "station/StationHardware.h"

namespace fw::cli {

ListSession::ListSession(const StationPaths& paths) : lock_(paths.home) {
  StationViews views;
  views.questions = &view_;
  station_ = std::make_unique<Station>(MachineHost(paths), pump_, views, player_);
}

std::unique_ptr<ListSession> ListSession::Open(const Args& args, int& status, bool create) {
  status = 2;
  if (!args.Error().empty()) {
    Fail(args.Error());
    return nullptr;
  }
  std::string problem;
  const std::optional<StationPaths> paths = StationFolderOf(args, problem);
  status = 1;
  if (!paths) {
    Fail(problem);
    return nullptr;
  }
  std::error_code ec;
  if (create) std::filesystem::create_directories(paths->home, ec);
  if (!std::filesystem::is_directory(paths->home, ec)) {
    Fail("no station folder " + paths->home.string());
    return nullptr;
  }
  std::unique_ptr<ListSession> session(new ListSession(*paths));
  if (session->lock_.Taken() == StationLock::State::Busy) {
    Fail("a station is running on " + paths->home.string() + "; close it first");
    return nullptr;
  }
  Station& station = session->Core();
  station.ReadFolder();
  station.TempLst.SkipFamily = true;  // one broadcast and one wait for all of them
  station.Manager.RepairLinks();
  station.Port.SetOpened(true);
  status = 0;
  return session;
}

bool ListSession::Connect(const Args& args, std::string& problem) {
  if (port_) return true;
  Station& station = Core();
  auto port = NetworkPort::OfStation(args, station.Settings, station.Paths.home.string(), problem);
  if (!port || !port->Open(problem)) return false;
  port_ = std::move(port);
  station.TempLst.Session = &port_->Session();
  station.SwLst.Session = &port_->Session();
  return true;
}

bool ListSession::Save() {
  Station& station = Core();
  bool saved = true;
  auto failed = [&saved](const std::string& file) {
    Fail("could not save " + file);
    saved = false;
  };
  for (const std::string& file : station.SaveLists())
    failed(file);
  if (!station.Journal.SaveToFile(station.Paths.Journal().string())) failed(station.Paths.Journal().string());
  return saved;
}

}  // namespace fw::cli
