#pragma once
// Which records a scan keeps: the filter's sensor, family, date and time tests and the user's own test.

#include <cstdint>
#include <functional>
#include <string>

#include "base/DateTime.h"
#include "log/LogFormat.h"

namespace fw {

enum TLogFilterOptionFlag : unsigned {
  lfoDate = 1u << 0,
  lfoTime = 1u << 1,
  lfoFamily = 1u << 2,
  lfoSensorID = 1u << 3,
  lfoSensorName = 1u << 4,
  lfoUser = 1u << 5,
};
using TLogFilterOption = unsigned;  // a set of TLogFilterOptionFlag

// How one scan decides about a record. The sensor test looks only at the ROM and the name, so a scan asks
// it once per sensor; the record test sees every record of an accepted sensor. An empty test accepts.
struct LogRecordTest {
  std::function<bool(const TLogRecord& rec)> Sensor;
  std::function<bool(const TLogRecord& rec, int64_t pos)> Record;
};

// The date and time window. Dates count by their whole day, times by their fraction of the day.
class TLogDateTime {
 public:
  explicit TLogDateTime(TDateTime created, std::function<void()> changed);

  double GetMaxDate() const { return maxDate_; }
  double GetMinDate() const { return minDate_; }
  double GetMaxTime() const { return maxTime_; }
  double GetMinTime() const { return minTime_; }
  void SetMaxDate(double value) { Store(maxDate_, value); }
  void SetMinDate(double value) { Store(minDate_, value); }
  void SetMaxTime(double value) { Store(maxTime_, value); }
  void SetMinTime(double value) { Store(minTime_, value); }

  bool AcceptsDate(TDateTime value) const;
  // A millisecond of tolerance at both ends, no wrap past midnight.
  bool AcceptsTime(TDateTime value) const;

 private:
  void Store(double& field, double value);

  double maxDate_, minDate_, maxTime_, minTime_;
  std::function<void()> changed_;
};

class TLogFilter {
 public:
  // `changed` is told of every assignment that may change what a scan keeps.
  explicit TLogFilter(TDateTime created, std::function<void()> changed);

  int GetFamily() const { return family_; }
  void SetFamily(int value);
  TLogFilterOption GetOption() const { return option_; }
  void SetOption(TLogFilterOption value);
  const std::string& GetSensorID() const { return sensorId_; }
  void SetSensorID(const std::string& value);  // more than 16 characters: ignored
  const std::string& GetSensorName() const { return sensorName_; }
  void SetSensorName(const std::string& value);  // more than 30 characters: ignored
  TLogDateTime& LogDateTime() { return logDateTime_; }
  const TLogDateTime& LogDateTime() const { return logDateTime_; }

  // The tests in their order (sensor ID, name, family, date, time, then `user`), stopping at the first
  // rejection. Not `filtered`, or no option: everything is accepted.
  LogRecordTest Test(bool filtered, std::function<bool(const TLogRecord&, int64_t)> user) const;

 private:
  bool Has(TLogFilterOptionFlag flag) const { return (option_ & flag) != 0; }

  int family_ = 0;
  TLogFilterOption option_ = 0;
  std::string sensorId_;
  std::string sensorName_;
  std::function<void()> changed_;
  TLogDateTime logDateTime_;
};

}  // namespace fw
