/*
 * Wraps a full Station: the constructor loads the folder, callers change the lists through
 * Manager, and Save writes back what the Station holds.
 */
#include "station/StationLists.h"

#include "station/Station.h"

namespace fw {

StationLists::StationLists(StationHost host, EventPump& pump, QuestionsView& questions, SoundPlayer& player) {
  StationViews views;
  // The roles left null show nothing.
  views.questions = &questions;
  station_ = std::make_unique<Station>(std::move(host), pump, views, player);
  station_->ReadFolder();
  station_->TempLst.SkipFamily = true;  // one broadcast and one wait for all of them
  station_->Manager.RepairLinks();
  station_->Port.SetOpened(true);
}

StationLists::~StationLists() = default;

SensorManager& StationLists::Manager() {
  return station_->Manager;
}

const StationSettings& StationLists::Settings() const {
  return station_->Settings;
}

void StationLists::Attach(TDSSession& session) {
  // Only the address is kept, so the session must outlive its use by both banks.
  station_->TempLst.Session = &session;
  station_->SwLst.Session = &session;
}

std::vector<std::string> StationLists::Save() {
  std::vector<std::string> failed = station_->SaveLists();
  // Tried even when a list failed to save, so the result can name both.
  if (const std::string journal = station_->Paths.Journal().string(); !station_->Journal.SaveToFile(journal))
    failed.push_back(journal);
  return failed;
}

}  // namespace fw
