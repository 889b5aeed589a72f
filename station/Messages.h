#pragma once
// The message catalogue's built-in texts: section "Messages", keys "Mes1".."Mes79", with their Russian
// defaults. Code names a message by its handle; the text in the language in use comes from the station's
// catalogue (StationTexts.h).

#include <array>

#include "station/TextRegistry.h"

namespace fw {

// Mes<n> of the language files.
enum class Msg : int {
  MonitoringSensors = 1,
  SensorOrNetworkError = 2,
  AlarmHigh = 3,
  AlarmLow = 4,
  Sensor = 5,
  ProgramStart = 6,
  ProgramEnd = 7,
  NetworkInit = 8,
  NetworkInitError = 9,
  RetryQuestion = 10,
  NoSensors = 11,
  SystemTime = 12,
  ReadGauge = 13,
  SensorCount = 14,
  DriverPortSensors = 15,
  DriverPortNoSensors = 16,
  SettingsChanged = 17,
  MonitoringDetails = 18,
  MonitoringStopped = 19,
  MonitoringPaused = 20,
  ChartSaved = 21,
  Off = 22,
  CycleStatistics = 23,
  ScaleFahrenheit = 24,
  ScaleKelvin = 25,
  ScaleCelsius = 26,
  TemperatureOn = 27,
  Chart = 28,
  Temperature = 29,
  ChartSensorLimit = 30,
  ConversionTimeRange = 31,
  IntervalRange = 32,
  LogSizeMinimum = 33,
  SensorsAdded = 34,
  SwitchesAdded = 35,
  DevicesFound = 36,
  FoundCounts = 37,
  SensorDeleted = 38,
  SwitchDeleted = 39,
  PortDeleted = 40,
  SensorNamed = 41,
  AlreadyExists = 42,
  EnterAnotherName = 43,
  SensorRenamed = 44,
  SwitchNamed = 45,
  SwitchRenamed = 46,
  PortNamed = 47,
  PortRenamed = 48,
  SwitchedOn = 49,
  SwitchedOff = 50,
  Error = 51,
  Unavailable = 52,
  ChangesSaved = 53,
  HighLimitRange = 54,
  LowLimitRange = 55,
  None = 56,
  Switch = 57,
  Port = 58,
  BadOutputBit = 59,
  AddressTaken = 60,
  LogViewStarted = 61,
  LogViewEnded = 62,
  NotALog = 63,
  LogSummary = 64,
  UserLogOpened = 65,
  LogSizeExceeded = 66,
  LogArchiveCreated = 67,
  LogFilterChanged = 68,
  MonitoringStarted = 69,
  PeriodFrom = 70,
  PeriodTo = 71,
  RecordCount = 72,
  Top = 73,
  Highest = 74,
  Lowest = 75,
  Average = 76,
  SessionEnd = 77,
  ClearLogQuestion = 78,
  CancelledByUser = 79,
};

inline constexpr int kMessageCount = 79;

// The station's own journal lines: a list file that held damaged or foreign records; a parasite-powered
// sensor on an adapter without a strong pull-up; what the adapter's driver noted while connecting (its
// detail follows as the entry's extra text).
inline constexpr TextDefault kListDamaged{"Messages", "ListDamaged",
                                          "Список %s повреждён, пропущено записей: %d"};
inline constexpr TextDefault kParasiteUnpowered{
    "Messages", "ParasiteUnpowered",
    "Датчик %s питается от линии (паразитное питание), а адаптер %s не даёт сильной подтяжки: датчик не "
    "сможет измерять температуру и сохранять пределы"};
inline constexpr TextDefault kAdapterNote{"Messages", "AdapterNote",
                                          "Адаптер %s на порту %s: замечание при подключении"};
inline constexpr std::array<TextDefault, 3> kJournalTexts{kListDamaged, kParasiteUnpowered, kAdapterNote};
extern const std::array<TextDefault, kMessageCount> kMessages;

inline const TextDefault& MessageDefault(Msg message) {
  return kMessages[static_cast<size_t>(message) - 1];
}

}  // namespace fw
