#include "log/LogFilter.h"

#include <cmath>

#include "base/Text.h"
#include "log/LogPeriod.h"
#include "net/TmexConst.h"

namespace fw {
namespace {

constexpr double kOneMillisecond = 1.0 / 86400000.0;

}  // namespace

TLogDateTime::TLogDateTime(TDateTime created, std::function<void()> changed)
    : maxDate_(created),
      minDate_(created),
      maxTime_(created),
      minTime_(created),
      changed_(std::move(changed)) {}

void TLogDateTime::Store(double& field, double value) {
  field = value;
  if (changed_) changed_();
}

bool TLogDateTime::AcceptsDate(TDateTime value) const {
  double day = std::trunc(value);
  return !(day > std::trunc(maxDate_) || day < std::trunc(minDate_));
}

bool TLogDateTime::AcceptsTime(TDateTime value) const {
  double time = DayFraction(value);
  return !(time - DayFraction(maxTime_) >= kOneMillisecond ||
           DayFraction(minTime_) - time >= kOneMillisecond);
}

TLogFilter::TLogFilter(TDateTime created, std::function<void()> changed)
    : changed_(changed), logDateTime_(created, std::move(changed)) {}

void TLogFilter::SetFamily(int value) {
  family_ = value;
  if (changed_) changed_();
}

void TLogFilter::SetOption(TLogFilterOption value) {
  option_ = value;
  if (changed_) changed_();
}

void TLogFilter::SetSensorID(const std::string& value) {
  if (Utf8Length(value) <= 16) sensorId_ = UpperCase(value);
}

void TLogFilter::SetSensorName(const std::string& value) {
  if (Utf8Length(value) <= kLogNameSize) sensorName_ = value;
}

LogRecordTest TLogFilter::Test(bool filtered, std::function<bool(const TLogRecord&, int64_t)> user) const {
  if (!filtered || option_ == 0) return {};
  LogRecordTest test;
  if (Has(lfoSensorID) || Has(lfoSensorName) || Has(lfoFamily)) {
    test.Sensor = [this, wantedName = UpperCase(Trim(sensorName_))](const TLogRecord& rec) {
      if (Has(lfoSensorID) && SerialTextOf(rec.Rom) != sensorId_) return false;
      if (Has(lfoSensorName) && UpperCase(Trim(rec.Name())) != wantedName) return false;
      return !Has(lfoFamily) || rec.Rom[0] == family_;
    };
  }
  if (Has(lfoDate) || Has(lfoTime) || (Has(lfoUser) && user)) {
    test.Record = [this, user = std::move(user)](const TLogRecord& rec, int64_t pos) {
      if (Has(lfoDate) && !logDateTime_.AcceptsDate(rec.DateTime)) return false;
      if (Has(lfoTime) && !logDateTime_.AcceptsTime(rec.DateTime)) return false;
      return !Has(lfoUser) || !user || user(rec, pos);
    };
  }
  return test;
}

}  // namespace fw
