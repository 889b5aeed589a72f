#include "station/ThermometerSettings.h"

#include <cmath>

#include "station/ManagerTexts.h"

namespace fw {
namespace {

struct Direction {
  int actionSlot;
  TSensorInfo* TSensorInfo::*device;
  int ownerSlot;
};
constexpr Direction kMax{prm::MaxAction, &TSensorInfo::MaxDevice, prm::MaxOwner};
constexpr Direction kMin{prm::MinAction, &TSensorInfo::MinDevice, prm::MinOwner};

bool InBounds(int value, LimitBounds bounds) {
  return value >= bounds.low && value <= bounds.high;
}

// ReadSensor's choice for one direction.
OutputChoice ReadOutput(const ManagerParts& p, TSensorInfo& record, const Direction& d) {
  int32_t& action = record.Params[d.actionSlot];
  if (action == kActionSwitch) {
    TSensorInfo* sw = record.*d.device;
    return {p.switches.IndexOf(sw) >= 0 ? sw : nullptr, 0};
  }
  if (action <= kActionSwitch) return {};
  TSensorInfo* port = p.ports.Items(p.ports.IndexOfAddress(PortOfAction(action)));
  if (!port) {
    action = 0;
    return {};
  }
  return {port, static_cast<int>(action % kActionPortBase)};
}

void ReleaseSwitch(const ManagerParts& p, TSensorInfo* previous, const Direction& d) {
  if (p.switches.IndexOf(previous) >= 0) previous->Params[d.ownerSlot] = -1;
}

void ApplyOutput(const ManagerParts& p, TSensorInfo& record, const OutputChoice& choice, const Direction& d) {
  int32_t& action = record.Params[d.actionSlot];
  ReleaseSwitch(p, record.*d.device, d);
  const int position = p.sensors.IndexOf(&record);
  if (p.ports.IndexOf(choice.device) >= 0) {
    action = choice.device->Params[prm::Address] * kActionPortBase + choice.bit;
    record.*d.device = choice.device;
  } else if (p.switches.IndexOf(choice.device) >= 0) {
    // A switch has one owner per direction: the thermometer that had it lets go, so that only the owner
    // drives it, as it will after the lists are loaded again.
    int32_t& owner = choice.device->Params[d.ownerSlot];
    if (TSensorInfo* previousOwner = p.sensors.Items(owner - 1);
        previousOwner && previousOwner != &record && previousOwner->*d.device == choice.device) {
      previousOwner->Params[d.actionSlot] = 0;
      previousOwner->*d.device = nullptr;
    }
    action = kActionSwitch;
    record.*d.device = choice.device;
    owner = position + 1;
  } else {
    action = 0;
    record.*d.device = nullptr;
  }
}

// The whole degrees Celsius a limit is kept as in the device.
int DeviceDegrees(TTempFormat unit, int value) {
  return static_cast<int>(std::nearbyint(ToCelsius(unit, value)));
}

int8_t SignedByte(int16_t word) {
  return static_cast<int8_t>(static_cast<uint8_t>(word));
}

}  // namespace

LimitBounds LimitBoundsOf(TTempFormat unit) {
  switch (unit) {
    case tfFarenheit:
      return {-67, 257};
    case tfKelvin:
      return {218, 398};
    default:
      return {-55, 125};
  }
}

std::string UnitLabel(const TDS1820& bank) {
  return "t (" + bank.TempUnit() + ")";
}

std::string LimitRangeMessage(const StationTexts& texts, bool maximum, const std::string& typed,
                              const TDS1820& bank) {
  const LimitBounds bounds = LimitBoundsOf(bank.GetTempFormat());
  const std::string label = UnitLabel(bank);
  return texts.Message(maximum ? Msg::HighLimitRange : Msg::LowLimitRange,
                       {typed, label, int64_t{bounds.low}, label, int64_t{bounds.high}, label});
}

std::string BitRangeMessage(const StationTexts& texts, const std::string& deviceName,
                            const std::string& typed) {
  return texts.Message(Msg::BadOutputBit, {"\"" + deviceName + "\"\r\n", typed});
}

const TSensorInfo* OutputOwner(const ManagerParts& parts, const TSensorInfo* device, bool maximum) {
  if (parts.switches.IndexOf(device) < 0) return nullptr;
  const Direction& d = maximum ? kMax : kMin;
  const TSensorInfo* owner = parts.sensors.Items(device->Params[d.ownerSlot] - 1);
  return owner && owner->*d.device == device ? owner : nullptr;
}

ThermometerSettings ReadThermometer(SensorManager& manager, TSensorInfo& record) {
  const ManagerParts& p = manager.Parts();
  ThermometerSettings settings;
  const int32_t options = record.Params[prm::Options];
  settings.enabled = record.Enabled;
  settings.alarm = options & optAlarm;
  settings.log = options & optLog;
  settings.sound = options & optSound;
  settings.correction = ConvertDifference(tfCelsius, p.sensors.GetTempFormat(), record.Correction);
  if (const auto [high, low] = p.sensors.GetLimits(p.sensors.IndexOf(&record)); high > -kReadingOffset) {
    settings.high = static_cast<int>(std::lround(high));
    settings.low = static_cast<int>(std::lround(low));
  }
  settings.maxOutput = ReadOutput(p, record, kMax);
  settings.minOutput = ReadOutput(p, record, kMin);
  return settings;
}

std::optional<std::string> CheckThermometer(const SensorManager& manager,
                                            const ThermometerSettings& settings) {
  const ManagerParts& p = manager.Parts();
  const LimitBounds bounds = LimitBoundsOf(p.sensors.GetTempFormat());
  if (settings.high && !InBounds(*settings.high, bounds))
    return LimitRangeMessage(p.texts, true, std::to_string(*settings.high), p.sensors);
  if (settings.low && !InBounds(*settings.low, bounds))
    return LimitRangeMessage(p.texts, false, std::to_string(*settings.low), p.sensors);
  for (const OutputChoice& output : {settings.maxOutput, settings.minOutput})
    if (p.ports.IndexOf(output.device) >= 0 && (output.bit < 0 || output.bit >= kByteWidth))
      return BitRangeMessage(p.texts, output.device->Name, std::to_string(output.bit));
  return std::nullopt;
}

ThermometerApplied ApplyThermometer(SensorManager& manager, TSensorInfo& record,
                                    const ThermometerSettings& settings) {
  ManagerParts& p = manager.Parts();
  const TTempFormat unit = p.sensors.GetTempFormat();
  record.Correction = ConvertDifference(unit, tfCelsius, settings.correction);
  record.Params[prm::Options] =
      (settings.alarm ? optAlarm : 0) | (settings.log ? optLog : 0) | (settings.sound ? optSound : 0);
  record.Enabled = settings.enabled;
  ApplyOutput(p, record, settings.maxOutput, kMax);
  ApplyOutput(p, record, settings.minOutput, kMin);
  const int position = p.sensors.IndexOf(&record);
  const bool writing = settings.high && settings.low;
  if (writing) p.sensors.SetLimits(position, *settings.high, *settings.low);
  p.journal(kSensorParamsChanged, record.Name);

  ThermometerApplied applied;
  applied.limitsRead = p.sensors.GetLimits(position).first > -kReadingOffset;
  applied.limitsWritten = writing && applied.limitsRead &&
                          SignedByte(record.Data[2]) == DeviceDegrees(unit, *settings.high) &&
                          SignedByte(record.Data[3]) == DeviceDegrees(unit, *settings.low);
  if (!applied.limitsRead) p.rebuildTable();
  return applied;
}

}  // namespace fw
