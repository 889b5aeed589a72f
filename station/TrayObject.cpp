#include "station/TrayObject.h"

namespace fw {

TTrayObject::TTrayObject(TrayView& view, const TDS1820& sensors, const MonitorTables& tables,
                         const StationTexts& texts)
    : view_(view), sensors_(sensors), tables_(tables), texts_(texts) {}

double TTrayObject::FreezingPoint(TTempFormat format) {
  return format == tfFarenheit ? 32.0 : format == tfKelvin ? 273.15 : 0.0;
}

void TTrayObject::SetPicture(TrayLook picture) {
  picture_ = picture;
  view_.SetTrayPicture(picture);
}

void TTrayObject::ChooseTraySensor(int sensor) {
  if (sensor == traySensor_) return;
  traySensor_ = sensor;
  view_.TraySensorChosen(sensor);
}

void TTrayObject::Update(int sensor, int state) {
  const TTempFormat format = sensors_.GetTempFormat();
  const double t = sensor >= 0 ? tables_.LastReading[sensor].InUnit(format) : 0.0;
  if (traySensor_ >= sensors_.Count()) ChooseTraySensor(-1);
  const bool switchedOff = sensor >= 0 && tables_.LastReading[sensor].status == kErrSensorOff;
  if (sensor == traySensor_ && sensor >= 0 && state == atNormal && !switchedOff) state = atOff;

  struct Look {
    TrayLook picture;
    std::string hint;
  };
  Look look;
  switch (state) {
    case atNormal:
      look = {TrayLook::Running, texts_.Message(Msg::MonitoringSensors, {int64_t{sensors_.Count()}})};
      break;
    case atError:
      look = {TrayLook::Error, texts_.Message(Msg::SensorOrNetworkError)};
      break;
    case atHigh:
      look = {TrayLook::High, texts_.Message(Msg::AlarmHigh)};
      break;
    case atLow:
      look = {TrayLook::Low, texts_.Message(Msg::AlarmLow)};
      break;
    default: {
      const double freezing = FreezingPoint(format);
      picture_ = TrayLook::Digits;
      view_.ShowTrayDigits(t, t == freezing ? kColourAqua : t < freezing ? kColourBlue : kColourRed);
      const TSensorInfo* record = sensors_.Items(sensor);
      view_.SetTrayHint(texts_.Message(Msg::Sensor) + " \"" + (record ? record->Name : "") +
                        "\": " + FormatTemperature(format, 3, t));
      return;
    }
  }
  if (look.picture != picture_) SetPicture(look.picture);
  view_.SetTrayHint(look.hint);
}

}  // namespace fw
