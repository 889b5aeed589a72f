#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>

#include "base/Text.h"
#include "devices/DS1820.h"
#include "devices/DS2405.h"
#include "devices/DeviceListFile.h"
#include "devices/PortUnit.h"
#include "tests/support/ScratchFolder.h"

namespace fw {
namespace {

// Real ROMs: the last byte is the CRC-8 of the others.
constexpr uint16_t kRomA[8] = {0x28, 0x6A, 0x01, 0, 0, 0, 0, 0xDF};
constexpr uint16_t kRomB[8] = {0x10, 0x11, 0x22, 0x33, 0, 0, 0, 0x2C};
constexpr uint16_t kSwitchRom[8] = {0x05, 0x11, 0x22, 0x33, 0, 0, 0, 0x1E};

std::vector<uint8_t> Record(const DeviceListRecord& record) {
  auto bytes = EncodeListRecord(record);
  return {bytes.begin(), bytes.end()};
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const auto& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

DeviceListRecord Listed(const uint16_t (&rom)[8], const std::string& name) {
  DeviceListRecord record;
  std::copy(std::begin(rom), std::end(rom), record.Rom.begin());
  record.Name = name;
  return record;
}

class ListFiles : public ::testing::Test {
 protected:
  test::ScratchFolder folder;
  FakeClockPump pump;
  TDS1820 thermometers{pump};
  TDS2405 switches;
  TPort ports;
  std::string path = folder.File("list.dat");
};

TEST_F(ListFiles, RecordLayoutIsLittleEndianWithWindows1251Name) {
  TSensorInfo* sensor = thermometers.Add(kRomA);
  sensor->Name = "Котёл";
  sensor->Enabled = false;
  sensor->Correction = -1.5;
  for (int slot = 0; slot < TSensorInfo::ParamCount; ++slot)
    sensor->Params[slot] = 0x01020304 * (slot + 1);
  sensor->Params[prm::MaxAction] = -2;
  ASSERT_EQ(thermometers.SaveToFile(path), 0);

  auto bytes = ReadBytes(path);
  ASSERT_EQ(bytes.size(), kListRecordSize);
  EXPECT_EQ(bytes[0], 0x28);
  EXPECT_EQ(bytes[1], 0x00);
  EXPECT_EQ(bytes[14], 0xDF);  // word 7
  EXPECT_EQ(bytes[16], 0x04);  // slot 0, lowest byte first
  EXPECT_EQ(bytes[19], 0x01);
  EXPECT_EQ(bytes[16 + 4 * prm::MaxDevice], 0);  // run-time links are not kept
  EXPECT_EQ(bytes[16 + 4 * prm::MinDevice], 0);
  EXPECT_EQ(bytes[16 + 4 * prm::MaxAction], 0xFE);
  EXPECT_EQ(bytes[16 + 4 * prm::MaxAction + 3], 0xFF);
  EXPECT_EQ(bytes[60], 5);
  EXPECT_EQ(std::string(bytes.begin() + 61, bytes.begin() + 66), Utf8ToCp1251("Котёл"));
  EXPECT_TRUE(std::all_of(bytes.begin() + 66, bytes.begin() + 96, [](uint8_t b) { return b == 0; }));
  double correction;
  std::memcpy(&correction, bytes.data() + 96, sizeof correction);
  EXPECT_EQ(correction, -1.5);
}

struct NameCase {
  std::string saved;
  std::string loaded;
};

TEST_F(ListFiles, NamesSurviveUpToThirtyCharacters) {
  const std::string thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
  const std::string cyrillic30 = "Датчик в холодильной камере №1";
  const NameCase cases[] = {
      {thirty, thirty},
      {thirty + "45678", thirty},
      {cyrillic30, cyrillic30},
      {cyrillic30 + " юг", cyrillic30},
      {" spaced ", " spaced "},
      {"", ""},
      {"a\u4E2Db", "a?b"},            // no Windows-1251 form: replaced, the save still succeeds
      {"bad \xD0 utf", "bad ? utf"},  // a torn UTF-8 sequence
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.saved);
    thermometers.Clear();
    thermometers.Add(kRomA)->Name = c.saved;
    ASSERT_EQ(thermometers.SaveToFile(path), 0);
    ASSERT_EQ(thermometers.LoadFromFile(path), 1);
    EXPECT_EQ(thermometers.Items(0)->Name, c.loaded);
  }
}

TEST_F(ListFiles, ThermometerRoundTripRenumbersAndKeepsSettings) {
  thermometers.Add(kRomA);
  thermometers.Add(kRomB);
  thermometers.Delete(0);  // B keeps Id 1
  TSensorInfo* b = thermometers.Items(0);
  b->Enabled = false;
  b->Correction = 0.25;
  b->Params[prm::Options] = 7;
  b->Params[prm::SeriesIndex] = -2;
  int saves = 0, loads = 0;
  thermometers.OnSaveFile = [&](TObject*) { ++saves; };
  thermometers.OnLoadFile = [&](TObject*) { ++loads; };
  ASSERT_EQ(thermometers.SaveToFile(path), 0);
  thermometers.Clear();
  thermometers.Add(kRomA);  // replaced by the load
  ASSERT_EQ(thermometers.LoadFromFile(path), 1);

  TSensorInfo* loaded = thermometers.Items(0);
  EXPECT_EQ(loaded->SerialText, SerialTextOf(std::span<const uint16_t>(kRomB)));
  EXPECT_EQ(loaded->Id, 0);
  EXPECT_EQ(loaded->Name, "DS1820_1");  // the saved name, not the new default DS1820_0
  EXPECT_FALSE(loaded->Enabled);
  EXPECT_EQ(loaded->Correction, 0.25);
  EXPECT_EQ(loaded->Params[prm::Options], 7);
  EXPECT_EQ(loaded->Params[prm::SeriesIndex], -2);
  EXPECT_EQ(loaded->Data, std::vector<int16_t>(kThermoDataSize, 0));
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(loads, 1);
}

TEST_F(ListFiles, DuplicatesDamageAndShortTailsAreSkipped) {
  DeviceListRecord first = Listed(kRomA, "first");
  DeviceListRecord again = Listed(kRomA, "again");
  DeviceListRecord damaged = Listed(kRomB, "damaged");
  auto damagedBytes = Record(damaged);
  double nan = std::numeric_limits<double>::quiet_NaN();
  std::memcpy(damagedBytes.data() + 96, &nan, sizeof nan);
  auto longName = Record(Listed(kRomB, "long"));
  longName[60] = 200;  // more than 30 counts as 30
  std::fill(longName.begin() + 61, longName.begin() + 91, 'x');

  for (size_t tail : {size_t{0}, size_t{1}, kListRecordSize - 1}) {
    SCOPED_TRACE(tail);
    auto bytes = Join({Record(first), Record(again), damagedBytes, longName});
    bytes.resize(bytes.size() + tail, 0x55);
    WriteBytes(path, bytes);
    ASSERT_EQ(thermometers.LoadFromFile(path), 2);
    EXPECT_EQ(thermometers.LoadSkipped(), tail == 0 ? 1 : 2);  // the duplicate is no damage
    EXPECT_EQ(thermometers.Items(0)->Name, "first");
    EXPECT_EQ(thermometers.Items(1)->Name, std::string(30, 'x'));
    EXPECT_EQ(thermometers.Items(1)->Id, 1);
  }
}

TEST_F(ListFiles, RecordsForeignToTheirListAreSkippedAndNotSavedAgain) {
  auto withRom = [](std::array<uint16_t, 8> rom, const char* name) {
    DeviceListRecord record;
    record.Rom = rom;
    record.Name = name;
    return Record(record);
  };
  std::array<uint16_t, 8> badCrc{0x28, 0x6A, 0x01, 0, 0, 0, 0, 0xC5};
  std::array<uint16_t, 8> wideWord{0x28, 0x16A, 0x01, 0, 0, 0, 0, 0xDF};
  std::array<uint16_t, 8> port{kFamilyPort, 0, 0, 0, 0, 0, 0, 0};
  WriteBytes(
      path, Join({Record(Listed(kRomA, "sound")), withRom(badCrc, "bad crc"), withRom(wideWord, "wide"),
                  Record(Listed(kSwitchRom, "a switch")), withRom(port, "a port"), Record(Listed(kRomB, "b")),
                  std::vector<uint8_t>(40, 0x33)}));

  struct Case {
    TDeviceBank& bank;
    int count;
    int skipped;
  };
  Case cases[] = {{thermometers, 2, 5}, {switches, 1, 6}, {ports, kBuiltInPorts + 1, 6}};
  for (auto& c : cases) {
    EXPECT_EQ(c.bank.LoadFromFile(path), c.count);
    EXPECT_EQ(c.bank.LoadSkipped(), c.skipped);
  }
  EXPECT_EQ(thermometers.Items(1)->Name, "b");
  EXPECT_EQ(switches.Items(0)->Name, "a switch");
  EXPECT_EQ(ports.Items(kBuiltInPorts)->Name, "a port");

  std::string saved = folder.File("saved.dat");
  ASSERT_EQ(thermometers.SaveToFile(saved), 0);
  EXPECT_EQ(ReadBytes(saved).size(), 2 * kListRecordSize);
  EXPECT_EQ(thermometers.LoadFromFile(saved), 2);
  EXPECT_EQ(thermometers.LoadSkipped(), 0);
}

TEST_F(ListFiles, AnyBytesLoadWithoutHarm) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> byte(0, 255);
  for (size_t length : {size_t{0}, size_t{5}, size_t{104}, size_t{250}, size_t{1040}, size_t{2093}}) {
    std::vector<uint8_t> bytes(length);
    for (auto& b : bytes)
      b = static_cast<uint8_t>(byte(random));
    WriteBytes(path, bytes);
    EXPECT_LE(thermometers.LoadFromFile(path), static_cast<int>(length / kListRecordSize));
    EXPECT_LE(switches.LoadFromFile(path), static_cast<int>(length / kListRecordSize));
    EXPECT_GE(ports.LoadFromFile(path), kBuiltInPorts);
    for (int i = 0; i < thermometers.Count(); ++i)
      EXPECT_LE(Utf8Length(thermometers.Items(i)->Name), kListNameChars);
  }
}

TEST_F(ListFiles, EmptyListsAndUnreadableFiles) {
  ASSERT_EQ(thermometers.SaveToFile(path), 0);
  EXPECT_EQ(ReadBytes(path).size(), 0u);
  EXPECT_EQ(thermometers.LoadFromFile(path), 0);
  EXPECT_EQ(switches.LoadFromFile(path), 0);
  EXPECT_EQ(ports.LoadFromFile(path), kBuiltInPorts);

  // A missing file or a folder leaves the banks as they were and fires nothing.
  thermometers.Add(kRomA);
  int loads = 0;
  thermometers.OnLoadFile = ports.OnLoadFile = [&](TObject*) { ++loads; };
  for (const std::string& unreadable : {folder.File("missing.dat"), folder.File("")}) {
    EXPECT_EQ(thermometers.LoadFromFile(unreadable), -2);
    EXPECT_EQ(thermometers.Count(), 1);
    TPort fresh;
    EXPECT_EQ(fresh.LoadFromFile(unreadable), kBuiltInPorts);
  }
  ports.Add("USER", 0x300, 8, false);
  EXPECT_EQ(ports.LoadFromFile(folder.File("missing.dat")), kBuiltInPorts + 1);  // built-ins already there
  EXPECT_EQ(loads, 0);

  // A file that cannot be created: -1, no event, the old file untouched.
  int saves = 0;
  thermometers.OnSaveFile = [&](TObject*) { ++saves; };
  EXPECT_EQ(thermometers.SaveToFile(folder.File("no/such/folder/list.dat")), -1);
  EXPECT_EQ(saves, 0);
}

TEST_F(ListFiles, SwitchListKeepsParamsAndNameOnly) {
  TSensorInfo* sw = switches.Add(kSwitchRom);
  sw->Name = "Насос";
  sw->Params[prm::MaxOwner] = 2;
  sw->Params[prm::MinOwner] = -1;
  sw->Enabled = false;
  sw->Correction = 3;
  ASSERT_EQ(switches.SaveToFile(path), 0);
  auto bytes = ReadBytes(path);
  EXPECT_EQ(bytes[91], 0);  // Enabled is a thermometer field
  EXPECT_TRUE(std::all_of(bytes.begin() + 96, bytes.end(), [](uint8_t b) { return b == 0; }));

  ASSERT_EQ(switches.LoadFromFile(path), 1);
  TSensorInfo* loaded = switches.Items(0);
  EXPECT_EQ(loaded->Name, "Насос");
  EXPECT_EQ(loaded->Params[prm::MaxOwner], 2);
  EXPECT_EQ(loaded->Params[prm::MinOwner], -1);
  EXPECT_TRUE(loaded->Enabled);
  EXPECT_EQ(loaded->Correction, 0.0);
  // Without an open session the switch could not be read.
  EXPECT_EQ(loaded->Data[kSwitchStatus], kErrSessionNotValid);
}

TEST_F(ListFiles, BuiltInPortsComeBackWithTheirDefaults) {
  ports.Reset();
  ports.Items(0)->Params[prm::Inverted] = 0;
  ports.Items(0)->Name = "Реле";
  TSensorInfo* user = ports.Add("Relay board", 0x300, 32, false);
  user->Params[5] = 42;
  ASSERT_EQ(ports.SaveToFile(path), 0);
  // A later record with an address already seen is skipped too.
  auto bytes = ReadBytes(path);
  DeviceListRecord twin = Listed({kFamilyPort, 0, 0, 0, 0, 0, 0, 0}, "twin");
  twin.Params[prm::Address] = 0x300;
  WriteBytes(path, Join({bytes, Record(twin)}));

  ASSERT_EQ(ports.LoadFromFile(path), 4);
  EXPECT_EQ(ports.Items(0)->Name, "LPT1");
  EXPECT_EQ(ports.Items(0)->Params[prm::Inverted], 1);
  TSensorInfo* loaded = ports.Items(3);
  EXPECT_EQ(loaded->Name, "Relay board");
  EXPECT_EQ(loaded->Id, 3);
  EXPECT_EQ(loaded->Params[prm::Address], 0x300);
  EXPECT_EQ(loaded->Params[prm::Width], 32);
  EXPECT_EQ(loaded->Params[prm::Inverted], 0);
  EXPECT_EQ(loaded->Params[5], 42);
  EXPECT_EQ(loaded->SerialText, "00000000000000FF");
}

}  // namespace
}  // namespace fw
