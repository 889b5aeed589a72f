#pragma once
// Shared by the export tests: a scratch folder, a log file of readings opened for reading, and export
// handlers that hand out plain texts, so the writers are checked apart from the station's content.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/Text.h"
#include "log/DSLog.h"
#include "log/LogSort.h"
#include "tests/support/ScratchFolder.h"

namespace fw::test {

class ExportTest : public ::testing::Test {
 protected:
  void TearDown() override { log.SetOpen(false); }

  std::string Path(const std::string& name) const { return (folder / name).string(); }

  struct Reading {
    std::string name;
    std::vector<int16_t> data;  // DS18B20 words: temperature bytes, TH, TL, ..., status at index 12
    double correction = 0;
  };
  // Celsius as DS18B20 words with the limits TH and TL and a status word.
  static std::vector<int16_t> B20(double celsius, int8_t high = 30, int8_t low = 5, int16_t status = 1) {
    const int raw = static_cast<int>(celsius * 16);
    std::vector<int16_t> data(13, 0);
    data[0] = static_cast<int16_t>(raw & 0xFF);
    data[1] = static_cast<int16_t>((raw >> 8) & 0xFF);
    data[2] = high;
    data[3] = low;
    data[4] = 0x7F;
    data[12] = status;
    return data;
  }

  // A log file of the readings, one a minute from 1 May 2024 10:00 (sensor i has serial number i + 1).
  std::string WriteLog(const std::vector<Reading>& readings) const {
    const std::string path = Path("readings.log");
    std::ofstream out(path, std::ios::binary);
    const LogHeaderBytes header = EncodeHeader({Start(), Start() + 1, static_cast<int32_t>(readings.size())});
    out.write(reinterpret_cast<const char*>(header.data()), header.size());
    for (size_t i = 0; i < readings.size(); ++i) {
      const uint16_t rom[kLogRomWords] = {0x28, static_cast<uint16_t>(i + 1), 0, 0, 0, 0, 0, 0};
      const Reading& r = readings[i];
      out << EncodeRecord(Start() + static_cast<double>(i) / 1440, r.correction, rom, r.name, r.data);
    }
    return path;
  }
  // The log of the readings opened for reading in file order.
  void OpenLog(const std::vector<Reading>& readings) {
    log.OnFilenameQuery = [path = WriteLog(readings)](TObject*, TLogType, std::string& name) { name = path; };
    log.SetOpenMode(logRead);
    log.SetOpen(true);
    log.Sort(kSortDateTime, true);
    ASSERT_EQ(log.Count(), static_cast<int>(readings.size()));
  }
  // Sensor i reads i degrees.
  void OpenNamed(const std::vector<std::string>& names) {
    std::vector<Reading> readings;
    for (size_t i = 0; i < names.size(); ++i)
      readings.push_back({names[i], B20(static_cast<double>(i))});
    OpenLog(readings);
  }
  void OpenLog(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
      names.push_back("Датчик " + std::to_string(i + 1));
    OpenNamed(names);
  }

  // Header, captions and cells as plain texts: three header lines, two captions, two cells per item.
  void UsePlainTexts() {
    log.OnExportHeader = [](TObject*, TExportArray& lines) { lines = {{"Заголовок", "Период", "Конец"}}; };
    log.OnExportColumn = [](TObject*, TExportArray& lines) { lines = {{"Время", "Датчик"}}; };
    log.OnExportItem = [](TObject*, const TLogItem& item, TExportArray& cells) {
      cells = {{FormatDateTime("hh:nn", item.DateTime), item.Sensor->Name}};
    };
  }

  bool Export(TLogExportType type, const std::string& fileName) {
    log.LogExport().ExportType = type;
    log.LogExport().FileName = fileName;
    return log.LogExport().Execute();
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The file's CR LF lines, decoded from Windows-1251.
  static std::vector<std::string> ReadLines(const std::string& path) {
    const std::string text = ReadFile(path);
    std::vector<std::string> lines;
    size_t begin = 0;
    for (size_t end; (end = text.find("\r\n", begin)) != std::string::npos; begin = end + 2)
      lines.push_back(Cp1251ToUtf8(text.substr(begin, end - begin)));
    EXPECT_EQ(begin, text.size()) << "the last line lacks its CR LF";
    return lines;
  }
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    return names;
  }

  static TDateTime Start() { return EncodeDateTime({2024, 5, 1, 10, 0, 0, 0}); }

  ScratchFolder scratch;
  const std::filesystem::path& folder = scratch.path;
  TDSLog log{Start};
};

}  // namespace fw::test
