#pragma once
// Shared by the log tests: a scratch folder, a clock the test sets, and log bytes built by the tests' own
// hand so that the component's layout is checked against an independent writing of it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "log/DSLog.h"
#include "tests/support/ScratchFolder.h"

namespace fw::test {

template <class T>
void PutLE(std::string& bytes, size_t at, T value) {
  std::memcpy(bytes.data() + at, &value, sizeof value);
}
template <class T>
T GetLE(const std::string& bytes, size_t at) {
  T value;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

inline std::string HeaderBytes(double created, double closed, int32_t count) {
  std::string bytes(40, '\0');
  bytes.replace(0, 9,
                "\x08"
                "DSLOG1.0");
  PutLE(bytes, 16, created);
  PutLE(bytes, 24, closed);
  PutLE(bytes, 32, count);
  return bytes;
}

struct TestRecord {
  double when = 40000.5;
  std::vector<uint16_t> rom{0x28, 1, 2, 3, 4, 5, 6, 0x9A};
  std::string cp1251Name = "T1";
  std::vector<int16_t> data{0x50, 0x05, 30, -10, 0x7F, 0xFF, 0x0C, 0x10, 0, 1, 0, 0, 1};  // 85 C, status 1
  double correction = 0;
};

inline std::string RecordBytes(const TestRecord& r) {
  std::string bytes(85 + 2 * r.data.size(), '\0');
  bytes.replace(0, 4,
                "\x03"
                "fmt");
  PutLE(bytes, 8, r.when);
  PutLE(bytes, 16, r.correction);
  for (size_t i = 0; i < 8; ++i)
    PutLE(bytes, 24 + 2 * i, r.rom[i]);
  bytes[40] = static_cast<char>(r.cp1251Name.size());
  bytes.replace(41, r.cp1251Name.size(), r.cp1251Name);
  PutLE(bytes, 72, static_cast<int32_t>(r.data.size()));
  bytes.replace(80, 5,
                "\x04"
                "data");
  for (size_t i = 0; i < r.data.size(); ++i)
    PutLE(bytes, 85 + 2 * i, r.data[i]);
  return bytes;
}

// Celsius as a DS18B20 data set (status 1, limits 30 and -10).
inline std::vector<int16_t> B20Data(double celsius, int16_t status = 1) {
  const int raw = static_cast<int>(celsius * 16);
  return {static_cast<int16_t>(raw & 0xFF),
          static_cast<int16_t>((raw >> 8) & 0xFF),
          30,
          -10,
          0x7F,
          0xFF,
          0x0C,
          0x10,
          0,
          1,
          0,
          0,
          status};
}

class LogTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  std::string WriteLog(const std::string& name, const std::vector<TestRecord>& records) const {
    std::string bytes = HeaderBytes(39000, 39001, static_cast<int32_t>(records.size()));
    for (const TestRecord& r : records)
      bytes += RecordBytes(r);
    WriteFile(Path(name), bytes);
    return Path(name);
  }

  // A log in this folder whose files the clock names; `events` collects the events in order.
  std::unique_ptr<TDSLog> MakeLog() {
    auto log = std::make_unique<TDSLog>([this] { return now; });
    log->OnFilenameQuery = [this](TObject*, TLogType, std::string& name) {
      name = userFile.empty() ? Path(name) : userFile;
      events.push_back("query");
    };
    log->OnBeforeOpenLog = [this](TObject*) { events.push_back("before"); };
    log->OnOpenLog = [this](TObject*) { events.push_back("open"); };
    log->OnCloseLog = [this](TObject*) { events.push_back("close"); };
    log->OnError = [this](TObject*, int err, const std::string& text) {
      events.push_back("error " + std::to_string(err) + " " + text);
    };
    return log;
  }

  TDateTime now = EncodeDate(2005, 7, 22) + EncodeTime(10, 0, 0);
  std::string userFile;
  std::vector<std::string> events;
  ScratchFolder scratch_;
  const std::filesystem::path& folder_ = scratch_.path;
};

}  // namespace fw::test
