#include "station/EventUnit.h"

#include <gtest/gtest.h>

#include "base/FileIo.h"
#include "base/Text.h"
#include "tests/support/ScratchFolder.h"

namespace fw {
namespace {

TEST(EventJournal, KeepsTheNewestThousand) {
  EventLog log;
  int changes = 0;
  log.OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &log);
    ++changes;
  };
  for (int i = 1; i <= 1001; ++i)
    log.Add("d" + std::to_string(i), "e", "");
  EXPECT_EQ(changes, 1001);
  ASSERT_EQ(log.Count(), EventLog::MaxElement);
  EXPECT_EQ(log.Items(0)->Date, "d1001");
  EXPECT_EQ(log.Items(999)->Date, "d2");  // the oldest went
  EXPECT_EQ(log.Items(1000), nullptr);
  log.Clear();
  EXPECT_EQ(log.Count(), 0u);
  EXPECT_EQ(changes, 1002);
}

TEST(EventJournal, LineRules) {
  struct Case {
    const char* line;
    std::optional<EventEntry> entry;
  };
  const Case cases[] = {
      {"[a]b", EventEntry{"a", "", ""}},  // the last character is dropped
      {"[d]ev>", EventEntry{"d", "ev", ""}},
      {"[d]ev>x", EventEntry{"d", "ev", "x"}},
      {"[d]a>>b>c>d", EventEntry{"d", "a>b", "c>d"}},  // only the first single ">" splits
      {"[d]a>>>>b>", EventEntry{"d", "a>>b", ""}},
      {"[d]a>>>", EventEntry{"d", "a>", ""}},
      {"[d]>", EventEntry{"d", "", ""}},
      {"[a]", EventEntry{"a", "", ""}},
      {"junk[d]ev>x]y", EventEntry{"d", "ev", "x]y"}},
      {"[[d]]ev>x", EventEntry{"[d", "]ev", "x"}},
      {"no bracket", std::nullopt},
      {"[unclosed>x", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParseEventLine(c.line), c.entry) << c.line;
}

TEST(EventJournal, SaveAndLoadKeepEveryText) {
  test::ScratchFolder folder;
  std::string path = (folder.path / "event.dat").string();
  EventLog log;
  log.Add("01-января-2024 10:00:00", "Запуск программы", "");
  log.Add("01-января-2024 10:00:05", "a>b>>c>", "x>y>>z");
  log.Add("01-января-2024 10:00:06", "Ошибка инициализации сети", "Port not available");
  log.Add("01-января-2024 10:00:07", "two\r\nlines", "file\nname");
  ASSERT_TRUE(log.SaveToFile(path));

  std::string bytes = ReadFileBytes(path).value();
  EXPECT_EQ(bytes.substr(0, bytes.find("\r\n") + 2),
            "[01-\xFF\xED\xE2\xE0\xF0\xFF-2024 10:00:07]two  lines>file name\r\n");
  EXPECT_NE(bytes.find("]a>>b>>>>c>>>x>y>>z\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("]\xC7\xE0\xEF\xF3\xF1\xEA \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xFB>\r\n"),
            std::string::npos);

  EventLog back;
  back.Add("kept?", "", "");
  ASSERT_TRUE(back.LoadFromFile(path));
  ASSERT_EQ(back.Count(), 4u);
  for (size_t i = 1; i < 4; ++i)
    EXPECT_EQ(*back.Items(i), *log.Items(i)) << i;
  EXPECT_EQ(*back.Items(0), (EventEntry{"01-января-2024 10:00:07", "two  lines", "file name"}));

  EXPECT_FALSE(back.LoadFromFile((folder.path / "missing.dat").string()));
  EXPECT_EQ(back.Count(), 4u);  // an unreadable file changes nothing
  back.Clear();
  ASSERT_TRUE(back.SaveToFile(path));
  EXPECT_EQ(ReadFileBytes(path).value(), "");
}

TEST(EventJournal, LoadSkipsBadLinesAndStopsAtTheLimit) {
  std::string file = "[a]b>c\r\ngarbage\n[x\r[d]e>f\n\n[g]h>";
  std::vector<EventEntry> entries = ParseEventFile(file, 1000);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[1], (EventEntry{"d", "e", "f"}));
  EXPECT_EQ(entries[2], (EventEntry{"g", "h", ""}));
  EXPECT_EQ(ParseEventFile(file, 2).size(), 2u);

  std::string many;
  for (int i = 0; i < 1500; ++i)
    many += "[" + std::to_string(i) + "]e>\r\n";
  test::ScratchFolder folder;
  std::string path = (folder.path / "event.dat").string();
  ASSERT_TRUE(WriteFileAtomically(path, many));
  EventLog log;
  ASSERT_TRUE(log.LoadFromFile(path));
  EXPECT_EQ(log.Count(), EventLog::MaxElement);
  EXPECT_EQ(log.Items(0)->Date, "0");
}

}  // namespace
}  // namespace fw
