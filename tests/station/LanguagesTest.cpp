#include "station/Languages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "base/FileIo.h"
#include "base/IniFile.h"
#include "base/Text.h"
#include "log/LogExport.h"
#include "station/Messages.h"
#include "station/StationTexts.h"
#include "station/WindowTexts.h"
#include "tests/support/ScratchFolder.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

class LanguagesTest : public ::testing::Test {
 protected:
  // A language file from UTF-8 text, stored in Windows-1251.
  void Language(const fs::path& folder, const std::string& name, const std::string& text) {
    fs::create_directories(folder);
    ASSERT_TRUE(WriteFileAtomically((folder / (name + ".lng")).string(), Utf8ToCp1251(text)));
  }
  test::ScratchFolder folder_;
};

TEST_F(LanguagesTest, ValueDecoding) {
  struct Case {
    const char* value;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {"'Фильтр'", "Фильтр"},
      {"'It''s'", "It's"},
      {"''", ""},
      {"''''", "'"},
      {"'a'#13#10'b'", "a\r\nb"},
      {"#13#10'b'#9", "\r\nb\t"},
      {"'x'#192", "xА"},         // below 256: a Windows-1251 character
      {"'x'#1040#8364", "xА€"},  // above: a Unicode code point
      {"#65#66", "AB"},
      {"plain text", "plain text"},
      {"Don't", "Don't"},
      {"a#13#10b", "a\r\nb"},  // codes stand outside quotes in plain text too
      {"50% #", "50% #"},
      {"#x", "#x"},
      {"", ""},
      {"'unmatched", std::nullopt},
      {"'a'b", std::nullopt},
      {"'a' #13", std::nullopt},
      {"'a'#", std::nullopt},
      {"'a'#1114112", std::nullopt},  // beyond Unicode
      {"#55296", std::nullopt},       // a lone surrogate
      {"#99999999999999999999", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecodeLanguageValue(c.value), c.text) << c.value;
}

TEST_F(LanguagesTest, ChoosingByName) {
  fs::path own = folder_.path / "Lang";
  fs::path shipped = folder_.path / "share";
  Language(own, "Русский", "[Messages]\nMes5='Датчик (свой)'\n");
  Language(shipped, "English", "[Messages]\nMes5='Sensor'\n");
  Language(shipped, "русский", "[Messages]\nMes5='shadowed'\n");
  Language(shipped, "Deutsch", "[Messages]\nMes5=Fuehler\n");
  ASSERT_TRUE(WriteFileAtomically((shipped / "notes.txt").string(), "x"));

  Languages languages({own, shipped, folder_.path / "missing"});
  std::vector<std::string> names;
  for (const auto& language : languages.List())
    names.push_back(language.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Русский", "Deutsch", "English"}));

  struct Case {
    const char* saved;
    const char* chosen;
    const char* mes5;
  };
  const Case cases[] = {
      {"english", "English", "Sensor"},
      {"  ENGLISH ", "English", "Sensor"},
      {"русский ", "Русский", "Датчик (свой)"},
      {"Klingon", "Русский", "Датчик (свой)"},  // unknown: the first language
      {"", "Русский", "Датчик (свой)"},
      {"deutsch", "Deutsch", "Fuehler"},
  };
  const StationTexts texts(&languages);
  for (const auto& c : cases) {
    EXPECT_EQ(languages.Choose(c.saved), c.chosen) << c.saved;
    EXPECT_EQ(texts.Message(Msg::Sensor), c.mes5) << c.saved;
    EXPECT_EQ(texts.Message(Msg::ProgramStart),
              "Запуск программы");  // a key the file lacks: the built-in text
  }
  EXPECT_FALSE(languages.SetCurrent(3));
  EXPECT_EQ(languages.Current(), 1);

  Languages none({folder_.path / "nothing"});
  EXPECT_EQ(none.Choose("English"), "Русский");
  EXPECT_EQ(none.Current(), -1);
  EXPECT_EQ(StationTexts(&none).Message(Msg::Sensor), "Датчик");
  languages.UseBuiltInTexts();
  EXPECT_EQ(texts.Message(Msg::Sensor), "Датчик");
}

TEST_F(LanguagesTest, BadTranslationsFallBack) {
  fs::path folder = folder_.path / "Lang";
  Language(folder, "Test",
           "[Messages]\n"
           "Mes1='%d sensors watched'\n"
           "Mes14='Sensors: %s'\n"           // wrong type
           "Mes18='%s %s %d'\n"              // too few placeholders is fine, too many is not
           "Mes23='%s %s %s %s'\n"           // one argument too many
           "Mes37='T %1:d'#13#10'S %0:d'\n"  // reordered by index
           "Mes5='unmatched\n"
           "[TLogObjForm]\n"
           "ExportStr='Saving %s'\n");
  Languages languages({folder});
  languages.Choose("Test");
  const StationTexts texts(&languages);
  EXPECT_EQ(texts.Message(Msg::MonitoringSensors, {int64_t{3}}), "3 sensors watched");
  EXPECT_EQ(texts.Message(Msg::SensorCount, {int64_t{3}}), "Датчиков 3");
  EXPECT_EQ(
      texts.Message(Msg::MonitoringDetails, {std::string("DS9097U"), std::string("COM1"), int64_t{2}, 2.0}),
      "DS9097U COM1 2");
  EXPECT_EQ(texts.Message(Msg::CycleStatistics, {std::string("1"), std::string("2"), std::string("3")}),
            "Макс.t 1 Мин.t 2 Сред.t 3");
  EXPECT_EQ(texts.Message(Msg::FoundCounts, {int64_t{4}, int64_t{1}}), "T 1\r\nS 4");
  EXPECT_EQ(texts.Message(Msg::Sensor), "");  // malformed: empty
  EXPECT_EQ(texts.Text(kLogObjExportStr, {std::string("a.txt")}), "Saving a.txt");
  EXPECT_EQ(texts.Text("TLogObjForm", "Missing", "built-in"), "built-in");
}

TEST_F(LanguagesTest, EveryMessageHandleNamesItsKey) {
  for (int n = 1; n <= kMessageCount; ++n) {
    const TextDefault& text = MessageDefault(static_cast<Msg>(n));
    EXPECT_EQ(text.section, "Messages");
    EXPECT_EQ(text.key, "Mes" + std::to_string(n));
    EXPECT_FALSE(text.text.empty()) << text.key;
  }
}

// The conversion letters of a pattern, as argument kinds ('d' integer, 'f' real, 's' text), sorted.
std::string PlaceholderKinds(std::string_view pattern) {
  std::string kinds;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') continue;
    if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
      ++i;
      continue;
    }
    while (++i < pattern.size() &&
           std::string_view("0123456789:.-*").find(pattern[i]) != std::string_view::npos) {
    }
    if (i >= pattern.size()) return kinds + '?';
    char type = static_cast<char>(std::tolower(static_cast<unsigned char>(pattern[i])));
    kinds += std::string_view("dux").find(type) != std::string_view::npos     ? 'd'
             : std::string_view("efgnm").find(type) != std::string_view::npos ? 'f'
                                                                              : type;
  }
  std::sort(kinds.begin(), kinds.end());
  return kinds;
}

// Sample arguments in the order the built-in pattern takes them.
std::vector<FormatArg> SampleArguments(std::string_view pattern) {
  std::vector<FormatArg> args;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') continue;
    while (++i < pattern.size() &&
           std::string_view("0123456789.-").find(pattern[i]) != std::string_view::npos) {
    }
    if (i >= pattern.size() || pattern[i] == '%') continue;
    char type = pattern[i];
    args.push_back(type == 'd'   ? FormatArg{int64_t{7}}
                   : type == 'f' ? FormatArg{2.5}
                                 : FormatArg{std::string("x")});
  }
  return args;
}

std::optional<std::string> FormatWith(std::string_view pattern, const std::vector<FormatArg>& args) {
  switch (args.size()) {  // Format takes its arguments as a braced list
    case 0:
      return Format(pattern, {});
    case 1:
      return Format(pattern, {args[0]});
    case 2:
      return Format(pattern, {args[0], args[1]});
    case 3:
      return Format(pattern, {args[0], args[1], args[2]});
    case 4:
      return Format(pattern, {args[0], args[1], args[2], args[3]});
    case 5:
      return Format(pattern, {args[0], args[1], args[2], args[3], args[4]});
    case 6:
      return Format(pattern, {args[0], args[1], args[2], args[3], args[4], args[5]});
    default:
      return std::nullopt;
  }
}

// Built-in texts that name Windows; the shipped Russian file says what they do here instead.
// The Russian file writes these apart from the built-in texts: the period's "from" with the Cyrillic letter,
// which searches as Russian text (the built-in one is the Latin letter of the same shape).
bool IsReworded(const TextDefault& text) {
  return (text.section == "TOptionForm" && text.key == "StartupWinChk.Caption") ||
         (text.section == "Messages" && text.key == "Mes70");
}

TEST_F(LanguagesTest, ShippedFilesHoldEveryTextTheCodeLooksUp) {
  fs::path folder = fs::path(FW_SOURCE_DIR) / "resources" / "lang";
  Languages shipped({folder});
  ASSERT_GE(shipped.List().size(), 2u);
  ASSERT_GE(shipped.Find("Русский"), 0);
  ASSERT_GE(shipped.Find("English"), 0);
  std::vector<TextDefault> texts = RegisteredTexts();
  ASSERT_GE(texts.size(), kMessages.size() + kWindowTexts.size());

  for (const auto& language : shipped.List()) {
    IniFile file(language.file.string());
    for (const TextDefault& text : texts) {
      std::string where = language.name + " [" + std::string(text.section) + "] " + std::string(text.key);
      auto raw = file.Value(text.section, text.key);
      ASSERT_TRUE(raw.has_value()) << where << " is missing";
      auto value = DecodeLanguageValue(*raw);
      ASSERT_TRUE(value.has_value()) << where << " is malformed";
      EXPECT_EQ(PlaceholderKinds(*value), PlaceholderKinds(text.text)) << where;
      std::vector<FormatArg> args = SampleArguments(text.text);
      ASSERT_TRUE(FormatWith(text.text, args).has_value()) << where << ": the built-in text";
      EXPECT_TRUE(FormatWith(*value, args).has_value()) << where;
      if (text.text.empty()) continue;  // a text only the language files hold
      EXPECT_FALSE(value->empty()) << where;
      // The export filters offer the forms the writers really produce, whatever the built-in defaults say.
      if (text.key == "SaveDlg.Filter4" || text.key == "SaveDlg.Filter5") {
        EXPECT_TRUE(value->ends_with("|*.xlsx") || value->ends_with("|*.docx")) << where;
      } else if (language.name == "Русский" && !IsReworded(text)) {
        EXPECT_EQ(*value, text.text) << where;
      }
      if (language.name == "Русский" && text.key == "Mes70") {
        EXPECT_EQ(*value, "С") << where;
      }
    }
  }
}

// One item of two cells, for a writer to write.
class OneItem : public ExportSource {
 public:
  bool HasItems() override { return true; }
  ExportRange Range() override { return {0, 1}; }
  TExportArray Header() override { return std::vector<std::string>{"Title"}; }
  TExportArray Columns() override { return std::vector<std::string>{"Date", "Sensor"}; }
  const std::vector<std::string>& Cells(int) override { return cells_; }
  void Progress(int) override {}

 private:
  std::vector<std::string> cells_{"01-05-2024", "Hall"};
};

// The extension that fits a written file, told by its content.
std::string KindOfFile(const std::string& path) {
  const std::string bytes = ReadFileBytes(path).value_or("");
  if (bytes.starts_with("PK")) {
    if (bytes.find("xl/workbook.xml") != std::string::npos) return "xlsx";
    if (bytes.find("word/document.xml") != std::string::npos) return "docx";
    return "zip";
  }
  if (bytes.starts_with("<html")) return "html";
  return bytes.find(';') != std::string::npos ? "csv" : "txt";
}

TEST(ExportFilters, BuiltInFiltersOfferWhatTheWritersMake) {
  const std::pair<TLogExportType, const TextDefault&> cases[] = {
      {etHTML, kLogObjSaveFilters[0]}, {etTxt, kLogObjSaveFilters[1]}, {etCSV, kLogObjSaveFilters[2]},
      {etXLS, kLogObjSaveFilters[3]},  {etDOC, kLogObjSaveFilters[4]},
  };
  test::ScratchFolder folder;
  for (const auto& [type, filter] : cases) {
    const std::string path = (folder.path / ("export" + std::to_string(type))).string();
    OneItem source;
    ASSERT_TRUE(WriteExport(source, type, path)) << filter.key;
    const std::string kind = KindOfFile(path);
    EXPECT_TRUE(filter.text.ends_with("(*." + kind + ")|*." + kind)) << filter.text << " for a " << kind;
  }
}

TEST_F(LanguagesTest, WindowTablesRegisterThemselves) {
  static constexpr TextDefault kTable[] = {{"TTestForm", "Hello.Caption", "Привет"}};
  size_t before = RegisteredTexts().size();
  TextTableRegistration registration(kTable);
  std::vector<TextDefault> texts = RegisteredTexts();
  ASSERT_EQ(texts.size(), before + 1);
  EXPECT_EQ(texts.back().key, "Hello.Caption");
}

}  // namespace
}  // namespace fw
