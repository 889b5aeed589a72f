#pragma once
// What one cycle gathers over its sensors: the reading statistics, and the sound kind and tray state that
// the cycle announces. An error wins over any alarm; among alarms the last sensor in bank order decides.

#include <string>

#include "devices/Reading.h"
#include "devices/SensorFacts.h"
#include "station/StationTexts.h"

namespace fw {

struct CycleTally {
  int soundKind = atNormal;
  int trayState = atNormal;
  int traySensor = -1;
  bool sensorTextShown = false;
  double maximum = -1000.0;
  double minimum = 1000.0;
  double sum = 0.0;
  int count = 0;

  // One sensor's reading, counted in the display unit; `soundEnabled` is the station's sound setting.
  void Add(const SensorFacts& sensor, const Reading& reading, TTempFormat unit, bool soundEnabled);
  // Mes23 with the maximum, the minimum and the mean; without a qualifying reading the mean is "-".
  std::string StatisticsText(const StationTexts& texts, TTempFormat format) const;
};

}  // namespace fw
