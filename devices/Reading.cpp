#include "devices/Reading.h"

namespace fw {

double Reading::InUnit(TTempFormat unit) const {
  return Measured() ? FromCelsius(unit, celsius) : status - kReadingOffset;
}

bool Reading::SameAs(const Reading& other) const {
  Reading timeless = other;
  timeless.time = time;
  return *this == timeless;
}

Reading ReadingOf(const TSensorInfo& record, TAlarmType alarm, TDateTime time) {
  using thermo_words::At;
  using thermo_words::SignedByte;
  Reading reading;
  reading.status = At(record.Data, kDataStatus);
  if (reading.Measured())
    reading.celsius = ReadingTemperature(Family(record), record.Data, record.Correction);
  reading.alarm = alarm;
  reading.high = SignedByte(At(record.Data, 2));
  reading.low = SignedByte(At(record.Data, 3));
  reading.time = time;
  return reading;
}

}  // namespace fw
