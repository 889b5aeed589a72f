#include "base/IniFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/Format.h"
#include "base/Text.h"
#include "tests/support/ScratchFolder.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    separator_ = DecimalSeparator();
    SetDecimalSeparator('.');
  }
  void TearDown() override { SetDecimalSeparator(separator_); }
  test::ScratchFolder scratch_;
  const fs::path& dir_ = scratch_.path;
  char separator_ = '.';
};

TEST_F(IniFileTest, WindowsLookupRules) {
  IniFile ini =
      IniFile::FromBytes(Utf8ToCp1251("top=before any section\r\n"
                                      "[General]\r\n"
                                      "  PortNum =  3  \r\n"
                                      "portnum=4\r\n"
                                      "no equals sign here\r\n"
                                      "=no key\r\n"
                                      "[ Датчики ]\n"
                                      "Имя=Датчик\n"
                                      "[general]\n"
                                      "PortType=5\n"
                                      "[broken\n"
                                      "Lost=1\n"));
  EXPECT_EQ(ini.ReadString("GENERAL", "portNUM", "x"), "3");  // first occurrence, blanks trimmed
  EXPECT_EQ(ini.ReadInteger("general", "PortType", 0), 5);    // a repeated section still counts
  EXPECT_EQ(ini.ReadString("датчики", "ИМЯ", ""), "Датчик");
  EXPECT_FALSE(ini.ValueExists("", "top"));
  EXPECT_EQ(ini.ReadString("General", "", "fallback"), "fallback");
  EXPECT_TRUE(ini.ValueExists("general", "Lost"));  // "[broken" is no header: its lines stay where they are
  EXPECT_FALSE(ini.SectionExists("broken"));
  EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"General", "Датчики"}));
  EXPECT_EQ(ini.Keys("general"), (std::vector<std::string>{"PortNum", "PortType", "Lost"}));
}

TEST_F(IniFileTest, NumbersAndBooleans) {
  struct Case {
    const char* text;
    std::optional<int32_t> integer;
  };
  const Case integers[] = {
      {"42", 42},
      {"-7", -7},
      {"+7", 7},
      {"0x1F", 31},
      {"0XC0C0C0", 12632256},
      {"0xFFFFFFFF", -1},
      {"0x", {}},
      {"0x1G", {}},
      {"1.5", {}},
      {"", {}},
      {"2147483648", {}},
      {"-2147483648", INT32_MIN},
      {"12abc", {}},
      {"$10", {}},
      {"0x100000000", {}},
      {"++1", {}},
      {"- 1", {}},
  };
  for (const auto& c : integers)
    EXPECT_EQ(IniTextToInteger(c.text), c.integer) << c.text;

  IniFile ini = IniFile::FromBytes("[B]\nzero=0\nminus=-1\nword=true\nhex=0x10\n");
  EXPECT_FALSE(ini.ReadBool("B", "zero", true));
  EXPECT_TRUE(ini.ReadBool("B", "minus", false));
  EXPECT_TRUE(ini.ReadBool("B", "hex", false));
  EXPECT_TRUE(ini.ReadBool("B", "word", true));  // unreadable: the default
  EXPECT_FALSE(ini.ReadBool("B", "word", false));
  EXPECT_FALSE(ini.ReadBool("B", "missing", false));
}

TEST_F(IniFileTest, RealsFollowTheDecimalSeparator) {
  struct Case {
    double value;
    const char* dot;
  };
  const Case cases[] = {
      {2.0, "2"},           {0.01, "0.01"},     {-50.0, "-50"},       {1.0 / 3, "0.333333333333333"},
      {0.00001, "0.00001"}, {0.000001, "1E-6"}, {1e15, "1E15"},       {123456789012345.0, "123456789012345"},
      {-2.5e-7, "-2.5E-7"}, {0.1 + 0.2, "0.3"}, {1.5e300, "1.5E300"}, {0.0, "0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FloatToIniText(c.value), c.dot) << c.value;
    EXPECT_EQ(FloatToIniText(IniTextToFloat(c.dot).value()), c.dot);
  }
  SetDecimalSeparator(',');
  EXPECT_EQ(FloatToIniText(-0.25), "-0,25");
  EXPECT_EQ(IniTextToFloat("0,25"), 0.25);
  EXPECT_EQ(IniTextToFloat("0.25"), 0.25);  // written in the C locale, by a service
  for (const char* bad : {"", "abc", "inf", "nan", "1e999", "0x10", "1,2,3", "1.2,3", "--1", "1 2"})
    EXPECT_EQ(IniTextToFloat(bad), std::nullopt) << bad;
  SetDecimalSeparator('.');
  EXPECT_EQ(IniTextToFloat("0,25"), 0.25);  // written on a desktop with a decimal comma
  EXPECT_EQ(IniTextToFloat("1,2.3"), std::nullopt);
  SetDecimalSeparator(',');
  IniFile ini = IniFile::FromBytes("[M]\nIntervalT=abc\nT=1,5E2\n");
  EXPECT_EQ(ini.ReadFloat("M", "IntervalT", 2.0), 2.0);
  EXPECT_EQ(ini.ReadFloat("M", "T", 0), 150.0);
}

TEST_F(IniFileTest, WritesKeepTheRestOfTheFile) {
  const std::string original =
      "; station settings\r\n"
      "[General]\r\n"
      "PortNum=1\r\n"
      "Custom = kept \r\n"
      "\r\n"
      "[Unknown]\r\n"
      "a=1\r\n";
  IniFile ini = IniFile::FromBytes(original);
  EXPECT_EQ(ini.ToBytes(), original);  // untouched lines come back byte for byte
  EXPECT_TRUE(ini.WriteInteger("general", "portnum", 4));
  EXPECT_TRUE(ini.WriteString("General", "PortType", "Датчик"));
  EXPECT_TRUE(ini.WriteBool("New", "Flag", true));
  EXPECT_EQ(ini.ToBytes(),
            "; station settings\r\n"
            "[General]\r\n"
            "PortNum=4\r\n"
            "Custom = kept \r\n"
            "PortType=\xC4\xE0\xF2\xF7\xE8\xEA\r\n"
            "\r\n"
            "[Unknown]\r\n"
            "a=1\r\n"
            "[New]\r\n"
            "Flag=1\r\n");
  ini.DeleteKey("GENERAL", "custom");
  ini.EraseSection("unknown");
  EXPECT_FALSE(ini.ValueExists("General", "Custom"));
  EXPECT_FALSE(ini.SectionExists("Unknown"));
  EXPECT_TRUE(ini.ValueExists("General", "PortType"));
}

TEST_F(IniFileTest, RefusesWhatCannotStandInALine) {
  IniFile ini;
  EXPECT_FALSE(ini.WriteString("S", "K", "two\nlines"));
  EXPECT_FALSE(ini.WriteString("S", "K=", "v"));
  EXPECT_FALSE(ini.WriteString("S]", "K", "v"));
  EXPECT_FALSE(ini.WriteString("S", " ", "v"));
  EXPECT_FALSE(ini.WriteString("", "K", "v"));
  EXPECT_EQ(ini.ToBytes(), "");
  EXPECT_TRUE(ini.WriteString("S", "K", ""));
  EXPECT_TRUE(ini.ValueExists("S", "K"));
}

TEST_F(IniFileTest, SaveReplacesTheFileAtomically) {
  fs::path path = dir_ / "Station.INI";
  { std::ofstream(path, std::ios::binary) << "[Keep]\r\nx=1\r\n"; }
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  IniFile ini(path.string());
  EXPECT_EQ(ini.ReadInteger("Keep", "x", 0), 1);
  ASSERT_TRUE(ini.WriteFloat("Measurement", "IntervalT", 0.5));
  ASSERT_TRUE(ini.Save());
  EXPECT_EQ(ReadBytes(path), "[Keep]\r\nx=1\r\n[Measurement]\r\nIntervalT=0.5\r\n");
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);  // no leftovers

  IniFile missing((dir_ / "none.ini").string());
  EXPECT_FALSE(missing.SectionExists("Keep"));
  IniFile unwritable((dir_ / "no-such-folder" / "x.ini").string());
  ASSERT_TRUE(unwritable.WriteBool("S", "K", true));
  EXPECT_FALSE(unwritable.Save());
  EXPECT_FALSE(IniFile().Save());
}

}  // namespace
}  // namespace fw
