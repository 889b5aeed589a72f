#include "station/StationFront.h"

namespace fw {

void StationFront::ShowView(size_t item, bool shown) {
  station_->Settings.View.at(item) = shown;
  station_->Views.Window.ApplyView(station_->Settings);
}

void StationFront::OnJournalChange(std::function<void()> changed) {
  station_->Journal.OnChange = [changed = std::move(changed)](TObject*) { changed(); };
}

bool StationFront::Close(const decltype(StationSettings::ColumnWidths)& columnWidths,
                         std::vector<std::string>* problems) {
  station_->Settings.ColumnWidths = columnWidths;
  return station_->Close(problems);
}

}  // namespace fw
