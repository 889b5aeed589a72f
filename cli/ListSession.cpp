#include "cli/ListSession.h"

#include <filesystem>

#include "cli/StationOption.h"
#include "station/StationHardware.h"

namespace fw::cli {

ListSession::ListSession(const StationPaths& paths) : paths_(paths), lock_(paths.home) {}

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
  session->lists_ =
      std::make_unique<StationLists>(MachineHost(*paths), session->pump_, session->view_, session->player_);
  status = 0;
  return session;
}

bool ListSession::Connect(const Args& args, std::string& problem) {
  if (port_) return true;
  auto port = NetworkPort::OfStation(args, lists_->Settings(), paths_.home.string(), problem);
  if (!port || !port->Open(problem)) return false;
  port_ = std::move(port);
  lists_->Attach(port_->Session());
  return true;
}

bool ListSession::Save() {
  const std::vector<std::string> failed = lists_->Save();
  for (const std::string& file : failed)
    Fail("could not save " + file);
  return failed.empty();
}

}  // namespace fw::cli
