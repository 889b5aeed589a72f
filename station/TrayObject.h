#pragma once
// Chooses the tray picture and hint after every cycle: the worst state of the cycle, or, while all is
// well, the chosen sensor's reading as coloured digits. It also keeps the picture the tray shows, so that
// every other setter goes through it.

#include "devices/DS1820.h"
#include "station/MonitorTables.h"
#include "station/StationTexts.h"
#include "station/StationView.h"

namespace fw {

class TTrayObject {
 public:
  TTrayObject(TrayView& view, const TDS1820& sensors, const MonitorTables& tables, const StationTexts& texts);

  // The sensor whose digits the tray shows, -1 none.
  int TraySensor() const { return traySensor_; }
  void ChooseTraySensor(int sensor);

  // `sensor`: TraySensor when that sensor exists, else -1; `state`: the cycle's tray state (0..3).
  void Update(int sensor, int state);
  TrayLook Picture() const { return picture_; }
  void SetPicture(TrayLook picture);
  void SetHint(const std::string& hint) { view_.SetTrayHint(hint); }

  // The reading at which the unit's scale freezes: the digits' colour changes there.
  static double FreezingPoint(TTempFormat format);

 private:
  TrayView& view_;
  const TDS1820& sensors_;
  const MonitorTables& tables_;
  const StationTexts& texts_;
  TrayLook picture_ = TrayLook::NoSensors;
  int traySensor_ = -1;
};

}  // namespace fw
