#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <functional>
#include <numeric>
#include <set>
#include <tuple>

#include "LogFixture.h"
#include "base/Text.h"
#include "log/LogPeriod.h"
#include "log/LogSort.h"
#include "log/ReadingRules.h"

namespace fw::test {
namespace {

class LogReader : public LogTest {
 protected:
  // Opens `path` for reading and returns the items' times in list order.
  std::vector<double> Times(TDSLog& log) {
    std::vector<double> times;
    for (int i = 0; i < log.Count(); ++i)
      times.push_back(log.Items(i)->DateTime);
    return times;
  }
  std::unique_ptr<TDSLog> OpenForReading(const std::string& path) {
    userFile = path;
    auto log = MakeLog();
    log->SetOpenMode(logRead);
    log->SetOpen(true);
    return log;
  }
  static std::vector<TestRecord> Series(int count) {
    std::vector<TestRecord> records(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
      records[static_cast<size_t>(i)].when = 40000 + i / 10.0;
    return records;
  }
};

TEST_F(LogReader, LoadsNewestFirstWithSharedSensorsAndDataOnAccess) {
  auto records = Series(3);
  records[1].rom = {0x10, 9, 9, 9, 9, 9, 9, 0x33};
  records[1].cp1251Name = Utf8ToCp1251("Подвал");
  records[1].correction = 0.5;
  records[2].data = B20Data(-5.5);
  auto log = OpenForReading(WriteLog("three.log", records));
  ASSERT_EQ(log->Count(), 3);
  EXPECT_EQ(Times(*log), (std::vector<double>{40000.2, 40000.1, 40000.0}));
  const TLogItem newest = *log->Items(0);
  EXPECT_EQ(newest.Sensor->Name, "T1");
  EXPECT_EQ(newest.Sensor->SerialText, "9A06050403020128");
  EXPECT_EQ(newest.Sensor, log->Items(2)->Sensor);  // one record per sensor
  EXPECT_EQ(newest.Position, 40 + 2 * 111 + 85);
  EXPECT_EQ(newest.Data, B20Data(-5.5));
  EXPECT_EQ(ItemTemperature(newest), -5.5);
  const TLogItem middle = *log->Items(1);
  EXPECT_EQ(middle.Sensor->Name, "Подвал");
  EXPECT_EQ(Family(*middle.Sensor), 0x10);
  EXPECT_EQ(middle.Correction, 0.5);
  EXPECT_EQ(middle.Sensor->Correction, 0);
  EXPECT_FALSE(log->Items(3));
  EXPECT_FALSE(log->Items(-1));
  EXPECT_EQ(log->ItemList().MemoryBytes() / 3 < 1000, true);
}

struct StopCase {
  const char* what;
  std::function<void(std::string& bytes)> damage;  // applied to a file of three records
  int items;
};

TEST_F(LogReader, ScanStopsAtTheFirstDamage) {
  const size_t third = 40 + 2 * 111;
  const StopCase cases[] = {
      {"clean end", [](std::string&) {}, 3},
      {"header only", [](std::string& b) { b.resize(40); }, 0},
      {"cut inside the fixed part", [&](std::string& b) { b.resize(third + 50); }, 2},
      {"fixed part ends at the end", [&](std::string& b) { b.resize(third + 80); }, 2},
      {"no data marker", [&](std::string& b) { b.resize(third + 84); }, 2},
      {"bad record marker", [&](std::string& b) { b[third + 1] = 'F'; }, 2},
      {"bad data marker", [&](std::string& b) { b[third + 81] = 'D'; }, 2},
      {"negative DataCount", [&](std::string& b) { PutLE<int32_t>(b, third + 72, -1); }, 2},
      {"DataCount above 32767", [&](std::string& b) { PutLE<int32_t>(b, third + 72, 32768); }, 2},
      {"data words cut off", [&](std::string& b) { b.resize(third + 90); }, 3},
      {"data running past the end", [&](std::string& b) { PutLE<int32_t>(b, 40 + 72, 1000); }, 1},
      {"garbage after the last record", [](std::string& b) { b += "trailing bytes that are no record"; }, 3},
  };
  for (const StopCase& c : cases) {
    std::string bytes = ReadFile(WriteLog("scan.log", Series(3)));
    c.damage(bytes);
    WriteFile(Path("scan.log"), bytes);
    auto log = OpenForReading(Path("scan.log"));
    EXPECT_TRUE(log->GetOpen()) << c.what;
    EXPECT_EQ(log->Count(), c.items) << c.what;
    if (c.items == 3 && bytes.size() < 40 + 3 * 111) {
      // the words that exist are read, the rest stay zero
      const TLogItem last = *log->Items(0);
      EXPECT_EQ(last.Data.size(), 13u);
      EXPECT_EQ(last.Data[2], 30);
      EXPECT_EQ(last.Data[3], 0);
    }
  }
}

struct PieceLayout {
  const char* what;
  std::function<void(std::vector<TestRecord>& records)> shape;  // applied to 24 records of 3 sensors
  std::function<void(std::string& bytes)> damage;
};

// A file cut into pieces scanned side by side gives the items and sensor table of one scan, whatever the
// records hold.
TEST_F(LogReader, ScanInPiecesFindsWhatOneScanFinds) {
  const size_t eleventh = 40 + 10 * 111;
  auto sensor = [](int n) {
    return std::vector<uint16_t>{0x28, static_cast<uint16_t>(n), 2, 3, 4, 5, 6, 0x9A};
  };
  auto none = [](std::string&) {};
  const PieceLayout layouts[] = {
      {"one size", [](auto&) {}, none},
      {"sensors first met late, in another order",
       [&](auto& r) {
         r[20].rom = sensor(50);
         r[13].rom = sensor(40);
         r[21].rom = sensor(40);
         r[5].rom = sensor(60);
         r[22].rom = sensor(60);
       },
       none},
      {"damage in the middle", [](auto&) {}, [&](std::string& b) { b[eleventh + 1] = 'F'; }},
      {"a longer record early", [](auto& r) { r[3].data.resize(20); }, none},
      {"shorter records at the end",
       [](auto& r) {
         for (size_t i = 16; i < r.size(); ++i)
           r[i].data.resize(2);
       },
       none},
      {"last record cut in its data", [](auto&) {}, [](std::string& b) { b.resize(b.size() - 7); }},
      {"garbage after the last record", [](auto&) {}, [](std::string& b) { b += std::string(300, 'x'); }},
  };
  for (const PieceLayout& layout : layouts) {
    std::vector<TestRecord> records = Series(24);
    for (size_t i = 0; i < records.size(); ++i) {
      records[i].rom = sensor(static_cast<int>(i % 3));
      records[i].data = B20Data(static_cast<double>(i) / 2 - 3, i % 5 == 4 ? -300 : 1);
    }
    layout.shape(records);
    std::string bytes = ReadFile(WriteLog("pieces.log", records));
    layout.damage(bytes);
    WriteFile(Path("pieces.log"), bytes);
    FileHandle file(Path("pieces.log"), FileHandle::Access::Read);
    LogItemList whole;
    whole.Load(file, {}, 1);
    // The readings the pass summed up are those of the items read back one by one.
    ReadingSummary itemByItem;
    for (int i = 0; i < whole.Count(); ++i)
      itemByItem.Add(ItemTemperature(*whole.Item(file, i)));
    EXPECT_EQ(whole.Readings().Valid, itemByItem.Valid) << layout.what;
    EXPECT_EQ(whole.Readings().Highest, itemByItem.Highest) << layout.what;
    EXPECT_EQ(whole.Readings().Lowest, itemByItem.Lowest) << layout.what;
    EXPECT_DOUBLE_EQ(whole.Readings().Sum, itemByItem.Sum) << layout.what;
    for (int pieces : {2, 3, 7}) {
      SCOPED_TRACE(testing::Message() << layout.what << ", " << pieces << " pieces");
      LogItemList cut;
      cut.Load(file, {}, pieces);
      ASSERT_EQ(cut.Count(), whole.Count());
      for (size_t i = 0; i < whole.Entries().size(); ++i) {
        const LogItemEntry &a = whole.Entries()[i], &b = cut.Entries()[i];
        ASSERT_EQ(std::tie(a.Position, a.DateTime, a.DataCount, a.Sensor),
                  std::tie(b.Position, b.DateTime, b.DataCount, b.Sensor));
      }
      EXPECT_EQ(cut.Readings().Valid, whole.Readings().Valid);
      EXPECT_EQ(cut.Readings().Highest, whole.Readings().Highest);
      EXPECT_EQ(cut.Readings().Lowest, whole.Readings().Lowest);
      ASSERT_EQ(cut.Sensors().Count(), whole.Sensors().Count());
      for (uint32_t s = 0; s < whole.Sensors().Count(); ++s)
        EXPECT_EQ(cut.Sensors().Record(s).SerialText, whole.Sensors().Record(s).SerialText);
    }
  }
}

TEST_F(LogReader, FilterTestsRunInOrderAndStopAtTheFirstRejection) {
  auto records = Series(6);
  const TDateTime day = EncodeDate(2005, 7, 22);
  records[0].when = day + EncodeTime(8, 0, 0);
  records[1].when = day + EncodeTime(17, 0, 0) + 0.5 / 86400000;  // within the millisecond
  records[2].when = day + EncodeTime(17, 0, 1);
  records[3].when = day + EncodeTime(7, 59, 59);
  records[4].when = day + 1 + EncodeTime(12, 0, 0);  // the next day
  records[5].when = day + EncodeTime(12, 0, 0);
  records[5].cp1251Name = "OTHER";
  const std::string path = WriteLog("filter.log", records);
  userFile = path;
  auto log = MakeLog();
  std::vector<int64_t> userSaw;
  log->OnFilter = [&](TObject*, const TLogRecord& rec, int64_t pos, bool& accept) {
    userSaw.push_back(pos);
    EXPECT_TRUE(accept);
    accept = rec.DateTime != records[0].when;
  };
  log->Filter().LogDateTime().SetMinDate(day + 0.9);  // whole days only
  log->Filter().LogDateTime().SetMaxDate(day + 0.1);
  log->Filter().LogDateTime().SetMinTime(2 + EncodeTime(8, 0, 0));  // fractions only
  log->Filter().LogDateTime().SetMaxTime(5 + EncodeTime(17, 0, 0));
  log->Filter().SetSensorName("  t1 ");
  log->Filter().SetOption(lfoDate | lfoTime | lfoSensorName);
  log->SetFiltered(true);
  log->SetOpenMode(logRead);
  log->SetOpen(true);
  EXPECT_EQ(log->Count(), 2);  // 08:00:00 and 17:00:00.0005 of that day, named T1
  EXPECT_TRUE(userSaw.empty());

  log->Filter().SetOption(lfoDate | lfoTime | lfoSensorName | lfoUser);  // reloads
  EXPECT_EQ(log->Count(), 1);
  EXPECT_EQ(userSaw, (std::vector<int64_t>{40 + 85, 40 + 111 + 85}));  // only what passed the others

  log->Filter().SetSensorName("OTHER");  // no notification, no reload
  EXPECT_EQ(log->Count(), 1);
  log->Filter().SetOption(lfoSensorName);
  EXPECT_EQ(log->Count(), 1);
  log->Filter().SetSensorID("9a06050403020128");
  EXPECT_EQ(log->Filter().GetSensorID(), "9A06050403020128");
  log->Filter().SetSensorID("9A060504030201281");  // 17 characters: ignored
  log->Filter().SetOption(lfoSensorID | lfoFamily);
  EXPECT_EQ(log->Count(), 0);  // family 0 wanted
  log->Filter().SetFamily(0x28);
  EXPECT_EQ(log->Count(), 6);
  log->Filter().SetOption(0);
  EXPECT_EQ(log->Count(), 6);
  log->SetFiltered(false);
  log->Filter().SetOption(lfoUser);
  EXPECT_EQ(log->Count(), 6);  // not filtered: the user test is not asked
}

TEST_F(LogReader, TimeWindowWithoutWrapAcceptsNothing) {
  auto log = OpenForReading(WriteLog("wrap.log", Series(10)));
  log->Filter().LogDateTime().SetMinTime(EncodeTime(22, 0, 0));
  log->Filter().LogDateTime().SetMaxTime(EncodeTime(6, 0, 0));
  log->Filter().SetOption(lfoTime);
  log->SetFiltered(true);
  EXPECT_EQ(log->Count(), 0);
}

TEST_F(LogReader, EachSortKind) {
  std::vector<TestRecord> records(5);
  const TDateTime day = 40000;
  const struct {
    double when;
    uint16_t family;
    const char* serialTail;
    const char* name;
    double celsius;
  } rows[] = {
      {day + 2 + 0.75, 0x28, "\x10", "beta", 21},
      {day + 0 + 0.25, 0x10, "\x30", "Alpha", 19},
      {day + 1 + 0.50, 0x28, "\x20", "\xC4\xE0\xF2", 25},  // "Дат": after Latin letters
      {day + 1 + 0.50 + 0.4 / 86400000, 0x22, "\x05", "ALPHA", -1300},
      {day + 3 + 0.10, 0x28, "\x40", "gamma", 0},
  };
  for (size_t i = 0; i < 5; ++i) {
    records[i].when = rows[i].when;
    records[i].rom = {rows[i].family, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(rows[i].serialTail[0])};
    records[i].cp1251Name = rows[i].name;
    records[i].data = rows[i].celsius > -1000 ? B20Data(rows[i].celsius) : B20Data(0, -300);
  }
  auto log = OpenForReading(WriteLog("sort.log", records));
  int begins = 0, ends = 0;
  log->OnSortBegin = [&](TObject*) { ++begins; };
  log->OnSortEnd = [&](TObject*) { ++ends; };
  EXPECT_EQ(begins, 0);  // the load's own sort is silent
  auto order = [&] {
    std::vector<std::string> names;
    for (int i = 0; i < log->Count(); ++i)
      names.push_back(Utf8ToCp1251(log->Items(i)->Sensor->Name));
    return names;
  };
  using V = std::vector<std::string>;
  // ALPHA and Дат are less than a millisecond apart: equal, in either order.
  auto newestFirst = [&] {
    V names = order();
    std::sort(names.begin() + 2, names.begin() + 4);
    return names;
  };
  EXPECT_EQ(newestFirst(), (V{"gamma", "beta", "ALPHA", "\xC4\xE0\xF2", "Alpha"}));  // kind 0 at load
  log->Sort(kSortNewestFirst, true);                                                 // direction ignored
  EXPECT_EQ(newestFirst(), (V{"gamma", "beta", "ALPHA", "\xC4\xE0\xF2", "Alpha"}));
  log->Sort(kSortDateTime, true);  // the two within a millisecond are equal
  auto dt = order();
  EXPECT_EQ(dt.front(), "Alpha");
  EXPECT_EQ(V(dt.begin() + 3, dt.end()), (V{"beta", "gamma"}));
  log->Sort(kSortDate, false);
  EXPECT_EQ(order().front(), "gamma");
  EXPECT_EQ(order().back(), "Alpha");
  log->Sort(kSortTime, true);
  EXPECT_EQ(order().front(), "gamma");  // 0.10 of a day
  EXPECT_EQ(order().back(), "beta");    // 0.75
  log->Sort(kSortSerial, true);
  EXPECT_EQ(order(), (V{"ALPHA", "beta", "\xC4\xE0\xF2", "Alpha", "gamma"}));
  log->Sort(kSortName, true);
  auto byName = order();
  EXPECT_EQ(V(byName.begin() + 2, byName.end()), (V{"beta", "gamma", "\xC4\xE0\xF2"}));
  log->Sort(kSortFamily, false);
  EXPECT_EQ(order().back(), "Alpha");  // 0x10
  EXPECT_EQ(order()[3], "ALPHA");      // 0x22

  log->OnCustomSort = [](TObject*, const TLogItem& a, const TLogItem& b, bool ascending, int& result) {
    const double ta = TemperatureSortKey(a, ascending), tb = TemperatureSortKey(b, ascending);
    result = ta > tb ? 1 : ta < tb ? -1 : 0;
  };
  // Alpha is a DS1820 (-104 C from these words), ALPHA an error reading: last in both directions.
  log->Sort(kSortCustom, true);
  EXPECT_EQ(order(), (V{"Alpha", "gamma", "beta", "\xC4\xE0\xF2", "ALPHA"}));
  log->Sort(kSortCustom, false);
  EXPECT_EQ(order(), (V{"\xC4\xE0\xF2", "beta", "gamma", "Alpha", "ALPHA"}));
  log->OnCustomSort = nullptr;
  log->OnCustomSortKey = [](TObject*, const TLogItem& item, bool ascending, double& key) {
    key = TemperatureSortKey(item, ascending);
  };
  log->Sort(kSortCustom, true);
  EXPECT_EQ(order(), (V{"Alpha", "gamma", "beta", "\xC4\xE0\xF2", "ALPHA"}));
  log->Sort(kSortCustom, false);
  EXPECT_EQ(order(), (V{"\xC4\xE0\xF2", "beta", "gamma", "Alpha", "ALPHA"}));
  EXPECT_EQ(begins, 11);
  EXPECT_EQ(ends, 11);

  log->SetOpen(true);  // a reload keeps the chosen order
  EXPECT_EQ(log->SortKind(), kSortCustom);
  EXPECT_EQ(order(), (V{"\xC4\xE0\xF2", "beta", "gamma", "Alpha", "ALPHA"}));
  log->Sort(99, true);
  EXPECT_EQ(log->SortKind(), kSortCustom);
}

// A log written in time order keeps equal times in file order, so the list returns to exactly how it
// opened; one whose clock went back is still put in time order.
TEST_F(LogReader, TimeSortsKeepFileOrderAmongEqualTimes) {
  auto positions = [](TDSLog& log) {
    std::vector<int64_t> p;
    for (int i = 0; i < log.Count(); ++i)
      p.push_back(log.Items(i)->Position);
    return p;
  };
  std::vector<TestRecord> records(6);
  const double when[] = {40000.1, 40000.1, 40000.1, 40000.2, 40000.2, 40000.3};
  const char* names[] = {"B", "F", "A", "E", "C", "D"};  // by name the times go up and down
  for (size_t i = 0; i < records.size(); ++i) {
    records[i].when = when[i];
    records[i].cp1251Name = names[i];
  }
  auto log = OpenForReading(WriteLog("ties.log", records));
  const std::vector<int64_t> opened = positions(*log);
  ASSERT_TRUE(std::is_sorted(opened.rbegin(), opened.rend()));
  log->Sort(kSortName, true);
  log->Sort(kSortNewestFirst, true);
  EXPECT_EQ(positions(*log), opened);
  log->Sort(kSortName, true);
  log->Sort(kSortDate, true);
  const std::vector<int64_t> byDate = positions(*log);
  EXPECT_TRUE(std::is_sorted(byDate.begin(), byDate.end()));

  records[0].when = 40000.9;  // the clock went back after the first reading
  log = OpenForReading(WriteLog("back.log", records));
  log->Sort(kSortName, true);
  log->Sort(kSortDateTime, true);
  const std::vector<double> times = Times(*log);
  EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
  EXPECT_EQ(times.back(), 40000.9);
}

struct KeyShape {
  const char* what;
  uint64_t (*key)(uint64_t random, uint32_t i);
};

// Keys whose span only a pass over them tells, as a sort by the viewer's own keys has them.
struct KeysOfUnknownSpan {
  const LargeVector<uint64_t>& keys;
  bool ascending;

  uint64_t operator()(size_t i) const { return ascending ? keys[i] : ~keys[i]; }
  std::optional<KeySpan> Span() const { return std::nullopt; }
};

TEST_F(LogReader, SortRecognisesOrderAndSortsLargeListsByKeys) {
  constexpr uint32_t kItems = 150000;  // enough for the passes to run on two threads
  const KeyShape shapes[] = {
      {"narrow, many ties", [](uint64_t x, uint32_t i) { return x >> (i % 3 == 0 ? 60 : 20); }},
      {"the full width", [](uint64_t x, uint32_t) { return x; }},
      {"low bits shared", [](uint64_t x, uint32_t) { return (x >> 40) << 24 | 0xABCDEF; }},
      {"two values", [](uint64_t x, uint32_t) { return x >> 63 ? ~uint64_t{0} : 5; }},
      // Turning the list round would reverse the ties too.
      {"falling with ties", [](uint64_t, uint32_t i) { return uint64_t{kItems - i} / 2; }},
      {"a few thousand values", [](uint64_t x, uint32_t) { return x >> 52; }},
      {"as many values as 16 bits count",
       [](uint64_t, uint32_t i) { return uint64_t{i * 40503u % 65536} << 8; }},
      {"one value more", [](uint64_t, uint32_t i) { return uint64_t{i * 40503u % 65537}; }},
  };
  // Keys at hand, or keys of unknown span (their distinct values counted, or kept whole when too many).
  auto sort = [](ListOrder& order, const LargeVector<uint64_t>& keys, bool ascending, bool spanKnown) {
    if (spanKnown)
      SortByKeys(order, keys, ascending);
    else
      OrderByKeys(order, KeysOfUnknownSpan{keys, ascending});
  };
  // The list's places in order: equal keys keep the order they had, here file order and its reverse.
  auto sorted = [&](const LargeVector<uint64_t>& keys, bool ascending, bool fromReversed) {
    std::vector<uint32_t> want(kItems);
    std::iota(want.begin(), want.end(), 0u);
    if (fromReversed) std::reverse(want.begin(), want.end());
    std::stable_sort(want.begin(), want.end(), [&](uint32_t a, uint32_t b) {
      return ascending ? keys[a] < keys[b] : keys[a] > keys[b];
    });
    return want;
  };
  auto places = [](const ListOrder& order) {
    std::vector<uint32_t> p;
    for (size_t i = 0; i < order.Count(); ++i)
      p.push_back(static_cast<uint32_t>(order[i]));
    return p;
  };
  LargeVector<uint64_t> keys;
  for (const KeyShape& shape : shapes) {
    SCOPED_TRACE(shape.what);
    keys.clear();
    uint64_t x = 12345;
    for (uint32_t i = 0; i < kItems; ++i) {
      x = x * 6364136223846793005ULL + 1442695040888963407ULL;
      keys.push_back(shape.key(x, i));
    }
    for (bool spanKnown : {true, false})
      for (bool ascending : {true, false})
        for (bool fromReversed : {false, true}) {
          ListOrder order;
          order.Reset(kItems);
          if (fromReversed) order.Reverse();
          sort(order, keys, ascending, spanKnown);
          ASSERT_EQ(places(order), sorted(keys, ascending, fromReversed))
              << spanKnown << ascending << fromReversed;
          // Sorted again, a permutation whose keys are in order stays as it is.
          const std::vector<uint32_t> before = places(order);
          sort(order, keys, ascending, spanKnown);
          ASSERT_EQ(places(order), before);
        }
  }
  ListOrder order;
  order.Reset(kItems);
  LargeVector<uint64_t> rising(kItems);
  std::iota(rising.begin(), rising.end(), uint64_t{0});
  SortByKeys(order, rising, false);
  EXPECT_EQ(order[0], kItems - 1);
  EXPECT_TRUE(order.IsReversed()) << "a list in reverse turns round without a permutation";
  EXPECT_EQ(order.MemoryBytes(), 0u);
  EXPECT_EQ(OrderedKey(-1.5) < OrderedKey(-0.0), true);
  EXPECT_EQ(OrderedKey(-0.0), OrderedKey(0.0));
  EXPECT_EQ(OrderedKey(2.0) < OrderedKey(1e300), true);
}

// Item keys belong to their entries whatever order the list is in, read on two threads for a long list.
TEST_F(LogReader, ItemKeysFollowTheirEntriesInAnyOrder) {
  std::vector<TestRecord> records = Series(140000);
  for (size_t i = 0; i < records.size(); ++i)
    records[i].data[0] = static_cast<int16_t>(i * 7919 % 1000);
  FileHandle file(WriteLog("keys.log", records), FileHandle::Access::Read);
  LogItemList items;
  items.Load(file, {}, 1);
  auto word = [](const TLogItem& item) { return item.Data[0] + item.DateTime; };
  LargeVector<uint64_t> shuffled(records.size());
  for (size_t i = 0; i < shuffled.size(); ++i)
    shuffled[i] = i * 104729 % shuffled.size();
  auto shuffle = [&](ListOrder& order) { SortByKeys(order, shuffled, true); };
  auto reverse = [](ListOrder& order) { order.Reverse(); };
  for (auto reorder : std::vector<std::function<void(ListOrder&)>>{[](ListOrder&) {}, reverse, shuffle}) {
    reorder(items.Order());
    const LargeVector<uint64_t> keys = ItemSortKeys(file, items, word);
    ASSERT_EQ(keys.size(), records.size());
    for (size_t i = 0; i < keys.size(); i += 997)
      ASSERT_EQ(keys[i], OrderedKey(word(items.MakeItem(file, items.Entries()[i]))));
  }
  // A file cut inside the last record's head since the open: that item reads as zeros.
  std::filesystem::resize_file(Path("keys.log"), std::filesystem::file_size(Path("keys.log")) - 100);
  auto corrected = [](const TLogItem& item) { return item.Data[0] + item.Correction; };
  const LargeVector<uint64_t> keys = ItemSortKeys(file, items, corrected);
  const auto last = std::max_element(items.Entries().begin(), items.Entries().end(),
                                     [](const auto& a, const auto& b) { return a.Position < b.Position; });
  EXPECT_EQ(keys[static_cast<size_t>(last - items.Entries().begin())], OrderedKey(0.0));
}

// The scan keeps each item's temperature and alarm state, in one pass or in pieces, so that a key made of
// them sorts without reading the data words again.
TEST_F(LogReader, ReadingsComeFromTheScanAndSortWithoutTheWords) {
  std::vector<TestRecord> records = Series(3000);
  for (size_t i = 0; i < records.size(); ++i) {
    const double celsius[] = {35, -12, 20, 31.5, -10, 5};  // limits 30 and -10
    records[i].data = B20Data(celsius[i * 7 % 6], i % 11 == 0 ? -300 : 1);
    records[i].correction = i % 4 == 0 ? -0.5 : 0;  // read back from each record's head
  }
  records.back().data.resize(3);  // too short to hold a status: never in alarm
  FileHandle file(WriteLog("alarms.log", records), FileHandle::Access::Read);
  for (int pieces : {1, 2}) {
    LogItemList items;
    items.Load(file, {}, pieces);
    ASSERT_EQ(items.Count(), static_cast<int>(records.size()));
    std::array<int, 3> states{};
    int corrected = 0;
    for (int i = 0; i < items.Count(); ++i) {
      const TLogItem item = *items.Item(file, i);
      ASSERT_EQ(item.AlarmState, ReadingAlarmState(item.Sensor->Rom[0], item.Data)) << i;
      ASSERT_EQ(item.Celsius, ItemTemperature(item)) << i;
      corrected += item.Correction == -0.5 ? 1 : 0;
      ++states[static_cast<size_t>(item.AlarmState + 1)];
    }
    EXPECT_GT(states[0], 0);
    EXPECT_GT(states[2], 0);
    EXPECT_EQ(corrected, 750);

    const auto alarm = [](const TLogItem& item) { return item.AlarmState > 0 ? 1.0 : 0.0; };
    const auto withoutWords = [&](const TLogItem& item) {
      EXPECT_TRUE(item.Data.empty());
      return alarm(item);
    };
    LogItemList read = items;
    ASSERT_TRUE(SortLogItems(read, file, kSortCustom, false, alarm));
    ASSERT_TRUE(SortLogItems(items, file, kSortCustom, false, withoutWords, nullptr, SortKeyReads::Entry));
    for (int i = 0; i < items.Count(); ++i)
      ASSERT_EQ(items.Item(file, i)->Position, read.Item(file, i)->Position);
    EXPECT_EQ(items.Item(file, 0)->AlarmState, 1);
  }
}

// A key made of the reading alone is asked once per distinct reading and share of the pass, and sorts as a
// key asked of every item does; where too many readings differ, every item is asked after all.
TEST_F(LogReader, ReadingKeysAreAskedOncePerReading) {
  constexpr int kItems = 140000;  // enough for the pass to run on two threads
  for (bool manyReadings : {false, true}) {
    SCOPED_TRACE(manyReadings);
    std::vector<TestRecord> records = Series(kItems);
    std::set<std::pair<double, int>> readings;
    for (int i = 0; i < kItems; ++i) {
      TestRecord& r = records[static_cast<size_t>(i)];
      r.data = B20Data((i * 7919 % 601 - 300) / 8.0, i % 13 == 0 ? -300 : 1);
      r.correction = manyReadings ? i * 1e-6 : (i % 5 == 0 ? -0.5 : 0);
    }
    FileHandle file(WriteLog("readings.log", records), FileHandle::Access::Read);
    LogItemList items;
    items.Load(file, {}, 2);
    for (const LogItemEntry& e : items.Entries())
      readings.emplace(e.Celsius, e.AlarmState);
    for (bool ascending : {true, false}) {
      std::atomic<int> asked = 0;
      const auto key = [&](const TLogItem& item) {
        ++asked;
        return TemperatureSortKey(item, ascending) + (item.AlarmState == 0 ? 0 : 1000);
      };
      LogItemList everyItem = items, byReading = items;
      ASSERT_TRUE(SortLogItems(everyItem, file, kSortCustom, ascending, key, nullptr, SortKeyReads::Entry));
      asked = 0;
      ASSERT_TRUE(SortLogItems(byReading, file, kSortCustom, ascending, key, nullptr, SortKeyReads::Reading));
      if (manyReadings) {
        EXPECT_GE(asked, kItems);
      } else {
        EXPECT_GE(asked, static_cast<int>(readings.size()));
        EXPECT_LE(asked, 2 * static_cast<int>(readings.size()));
      }
      for (size_t p = 0; p < items.Entries().size(); ++p)
        ASSERT_EQ(byReading.Order()[p], everyItem.Order()[p]) << p;
    }
  }
}

TEST_F(LogReader, TimeOfDayKeysOrderAsTheRoundedMilliseconds) {
  const double when[] = {-1.75,           -0.5,    -0.0,     0.0,    1e-9,         40000.1,
                         40000.1 + 1e-10, 40001.1, 40000.99, 5e-324, std::nan(""), -std::nan(""),
                         39999.999999999};
  std::vector<TestRecord> records(std::size(when));
  for (size_t i = 0; i < records.size(); ++i)
    records[i].when = when[i];
  FileHandle file(WriteLog("times.log", records), FileHandle::Access::Read);
  LogItemList items;
  items.Load(file, {}, 1);
  ASSERT_EQ(items.Count(), static_cast<int>(std::size(when)));
  const BuiltInSortKey key(kSortTime, items);
  auto rounded = [](double w) { return OrderedKey(std::round(DayFraction(w) * 86400000.0)); };
  for (size_t a = 0; a < std::size(when); ++a)
    for (size_t b = 0; b < std::size(when); ++b) {
      SCOPED_TRACE(testing::Message() << when[a] << " vs " << when[b]);
      EXPECT_EQ(key(a) < key(b), rounded(when[a]) < rounded(when[b]));
      EXPECT_EQ(key(a) == key(b), rounded(when[a]) == rounded(when[b]));
    }
}

TEST_F(LogReader, ReadOnlyPassLeavesTheFileAlone) {
  const std::string path = WriteLog("ro.log", Series(4));
  const std::string before = ReadFile(path);
  FileHandle file(path, FileHandle::Access::Read);
  LogItemList items;
  items.Load(file, {});
  EXPECT_EQ(items.Count(), 4);
  EXPECT_EQ(items.Item(file, 3)->DateTime, 40000.3);
  EXPECT_EQ(ReadFile(path), before);
}

// Long work told to stop: a scan in pieces or in turn leaves nothing, a reopen shows what it showed before,
// a sort keeps its order.
TEST_F(LogReader, CancelledWorkLeavesWhatWasShown) {
  std::vector<TestRecord> records = Series(10000);
  for (size_t i = 0; i < records.size(); ++i)
    records[i].data = B20Data(static_cast<double>(i % 97) / 4);
  const std::string first = WriteLog("first.log", records);
  const std::string second = Path("second.log");
  std::filesystem::copy_file(first, second);

  FileHandle file(first, FileHandle::Access::Read);
  for (int pieces : {1, 2}) {
    WorkProgress work([](int) { return false; });
    LogItemList list;
    list.Load(file, {}, pieces, &work);
    EXPECT_TRUE(work.Stopped()) << pieces;
    EXPECT_EQ(list.Count(), 0) << pieces;
  }
  file.Close();

  bool cancel = false;
  std::vector<int> percents;
  auto log = OpenForReading(first);
  log->OnWorkProgress = [&](TObject*, int percent, bool& stop) {
    percents.push_back(percent);
    stop = cancel;
  };
  log->OnCustomSortKey = [](TObject*, const TLogItem& item, bool ascending, double& key) {
    key = TemperatureSortKey(item, ascending);
  };
  log->Sort(kSortDateTime, true);
  const std::vector<double> before = Times(*log);

  cancel = true;
  percents.clear();
  log->Sort(kSortCustom, true);
  EXPECT_TRUE(log->Cancelled());
  EXPECT_FALSE(percents.empty());
  EXPECT_EQ(Times(*log), before);
  EXPECT_EQ(log->SortKind(), kSortDateTime);

  userFile = second;
  events.clear();
  log->SetOpenMode(logRead);
  EXPECT_TRUE(log->Cancelled());
  EXPECT_TRUE(log->GetOpen());
  EXPECT_EQ(log->GetFileName(), first);
  EXPECT_EQ(Times(*log), before);
  EXPECT_EQ(events.back(), "open");

  cancel = false;
  log->SetOpenMode(logRead);
  EXPECT_FALSE(log->Cancelled());
  EXPECT_EQ(log->GetFileName(), second);
  EXPECT_EQ(log->Count(), 10000);
  log.reset();

  // Nothing shown before: the open fails.
  cancel = true;
  events.clear();
  log = MakeLog();
  log->OnWorkProgress = [&](TObject*, int, bool& stop) { stop = cancel; };
  log->SetOpenMode(logRead);
  log->SetOpen(true);
  EXPECT_FALSE(log->GetOpen());
  EXPECT_TRUE(log->Cancelled());
  EXPECT_EQ(log->LastError(), kLogErrCancelled);
  EXPECT_EQ(events.back(), "error -8 Cancelled");
}

}  // namespace
}  // namespace fw::test
