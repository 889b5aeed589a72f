#include "CliRun.h"
#include "tests/log/ExportFixture.h"

namespace fw::test {
namespace {

using Lines = std::vector<std::string>;

// The station folder is the test's scratch folder: no settings, so the built-in texts and Celsius.
class LogExportCommandTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    logFile = WriteLog({{"Подвал", B20(12.5)}, {"Чердак", B20(-3)}, {"Улица", B20(40)}});
  }
  CliResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"log", "export", "--home", folder.string()});
    return RunCli(args);
  }
  // The sensor names of a delimited export, in order.
  Lines Names(const std::string& csv) {
    Lines names;
    for (const std::string& line : ReadLines(csv)) {
      const size_t first = line.find(';'), second = line.find(';', first + 1);
      names.push_back(Trim(line.substr(second + 1, line.find(';', second + 1) - second - 1)));
    }
    return names;
  }

  std::string logFile;
};

TEST_F(LogExportCommandTest, NewestFirstUnlessSortedOtherwise) {
  const std::string before = ReadFile(logFile);
  const CliResult result = Run({"--type", "csv", logFile, Path("out.csv")});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Names(Path("out.csv")), (Lines{"Датчик", "Улица", "Чердак", "Подвал"}));
  EXPECT_EQ(ReadLines(Path("out.csv"))[1],
            "01.05.2024 ;10:02:00 ;Улица ;0000000000000328 ;40.000°C ;30°C ;5°C ;");
  ASSERT_EQ(Run({"--type", "csv", "--sort", "temperature", logFile, Path("out.csv")}).status, 0);
  EXPECT_EQ(Names(Path("out.csv")), (Lines{"Датчик", "Чердак", "Подвал", "Улица"}));
  EXPECT_EQ(ReadFile(logFile), before);  // the log is only read
}

TEST_F(LogExportCommandTest, FilterOptionsOfDump) {
  ASSERT_EQ(Run({"--type", "csv", "--low", logFile, Path("out.csv")}).status, 0);
  EXPECT_EQ(Names(Path("out.csv")), (Lines{"Датчик", "Чердак"}));
  ASSERT_EQ(Run({"--type", "csv", "--name", "подвал", logFile, Path("out.csv")}).status, 0);
  EXPECT_EQ(Names(Path("out.csv")), (Lines{"Датчик", "Подвал"}));
}

// The period names the filter's dates where the options give them.
TEST_F(LogExportCommandTest, PlainTextPeriodFollowsDateOptions) {
  ASSERT_EQ(Run({"--type", "txt", "--from", "2024-04-30", logFile, Path("out.txt")}).status, 0);
  const Lines lines = ReadLines(Path("out.txt"));
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[0], "FROSTWARDEN1.1 (лог-файл)");
  EXPECT_EQ(lines[1], "C 30 апреля 2024  по 02 мая 2024 ")
      << "the months of the language, whatever the locale";
  EXPECT_EQ(lines[6], "Кол-во записей-3");
}

TEST_F(LogExportCommandTest, EveryFormIsWritten) {
  for (const char* type : {"txt", "csv", "html", "xlsx", "docx"}) {
    const std::string out = Path(std::string("out.") + type);
    const CliResult result = Run({"--type", type, logFile, out});
    EXPECT_EQ(result.status, 0) << type << ": " << result.err;
    EXPECT_GT(ReadFile(out).size(), 100u) << type;
  }
  EXPECT_EQ(ReadFile(Path("out.xlsx")).substr(0, 2), "PK");
  EXPECT_EQ(ReadFile(Path("out.docx")).substr(0, 2), "PK");
}

// Stations exchange Windows-1251 with CR LF, which stays the default; Linux tools read UTF-8 with LF.
TEST_F(LogExportCommandTest, TextFormsInUtf8ForLinuxTools) {
  struct Case {
    const char* type;
    std::string line;  // one whole line the file holds
  };
  const Case cases[] = {
      {"txt", "01.05.2024\t 10:02:00\t Улица\t 0000000000000328\t 40.000°C\t 30°C\t 5°C\t "},
      {"csv", "01.05.2024 ;10:02:00 ;Улица ;0000000000000328 ;40.000°C ;30°C ;5°C ;"},
      {"html", R"(<meta http-equiv="Content-Type" content="text/html; charset=utf-8">)"},
  };
  for (const Case& c : cases) {
    const std::string out = Path(std::string("out.") + c.type);
    const CliResult result = Run({"--type", c.type, "--encoding", "utf-8", logFile, out});
    ASSERT_EQ(result.status, 0) << c.type << ": " << result.err;
    const std::string text = ReadFile(out);
    EXPECT_EQ(text.find('\r'), std::string::npos) << c.type;
    EXPECT_EQ(text.back(), '\n') << c.type;
    EXPECT_NE(text.find("\n" + c.line + "\n"), std::string::npos) << c.type << ":\n" << text;

    // The same lines as the default form, which names its own code page.
    std::string expected;
    for (char byte : Utf8ToCp1251(text))
      expected += byte == '\n' ? std::string("\r\n") : std::string(1, byte);
    if (const size_t at = expected.find("charset=utf-8"); at != std::string::npos)
      expected.replace(at, 13, "charset=windows-1251");
    for (const char* encoding : {"cp1251", ""}) {
      std::vector<std::string> args{"--type", c.type, logFile, out};
      if (*encoding) args.insert(args.begin(), {"--encoding", encoding});
      ASSERT_EQ(Run(args).status, 0) << c.type;
      EXPECT_EQ(ReadFile(out), expected) << c.type << ' ' << encoding;
    }
  }
}

TEST_F(LogExportCommandTest, BadRequestsFailWithoutOutput) {
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const Case cases[] = {
      {{"--type", "xls", logFile, Path("out")}, 2},
      {{logFile, Path("out")}, 2},
      {{"--type", "csv", logFile}, 2},
      {{"--type", "csv", "--sort", "colour", logFile, Path("out")}, 2},
      {{"--type", "csv", Path("missing.log"), Path("out")}, 1},
      {{"--type", "html", logFile, Path("no/such/folder/out")}, 1},
      {{"--type", "csv", "--name", "nobody", logFile, Path("out")}, 1},
      {{"--type", "csv", "--encoding", "latin1", logFile, Path("out")}, 2},
      {{"--type", "xlsx", "--encoding", "utf-8", logFile, Path("out")}, 2},
  };
  for (const Case& c : cases) {
    const CliResult result = Run(c.args);
    EXPECT_EQ(result.status, c.status) << c.args[c.args.size() - 2];
    EXPECT_FALSE(result.err.empty());
  }
  EXPECT_EQ(FolderEntries(), Lines{"readings.log"});
}

}  // namespace
}  // namespace fw::test
