#include <gtest/gtest.h>

#include "LogFixture.h"
#include "base/Text.h"
#include "log/LogFormat.h"

namespace fw::test {
namespace {

TEST(LogLayout, HeaderAndRecordBytes) {
  const auto header = EncodeHeader({38000.25, 38001.5, 7});
  EXPECT_EQ(std::string(header.begin(), header.end()), HeaderBytes(38000.25, 38001.5, 7));
  const TLogHeader back = DecodeHeader(header);
  EXPECT_EQ(back.CreateTime, 38000.25);
  EXPECT_EQ(back.CloseTime, 38001.5);
  EXPECT_EQ(back.RecordCount, 7);

  TestRecord r;
  r.cp1251Name = Utf8ToCp1251("Склад №2");
  r.correction = -0.5;
  const std::string bytes = EncodeRecord(r.when, r.correction, r.rom, "Склад №2", r.data);
  ASSERT_EQ(bytes.size(), 111u);
  EXPECT_EQ(bytes, RecordBytes(r));

  const TLogRecord rec = DecodeFixedPart(reinterpret_cast<const uint8_t*>(bytes.data()));
  EXPECT_EQ(rec.Name(), "Склад №2");
  EXPECT_EQ(rec.Family(), 0x28);
  EXPECT_EQ(rec.DataCount, 13);
  EXPECT_EQ(rec.Correction, -0.5);
}

TEST(LogLayout, NamesAreCutToThirtyCharacters) {
  const std::string longName = "Датчик в дальнем углу подвала №12";  // 33 characters
  const std::string bytes = EncodeRecord(1, 0, std::vector<uint16_t>(8), longName, {});
  EXPECT_EQ(bytes[40], 30);
  EXPECT_EQ(DecodeFixedPart(reinterpret_cast<const uint8_t*>(bytes.data())).Name(), Utf8Left(longName, 30));
  std::string damaged = bytes;
  damaged[40] = static_cast<char>(200);  // a length byte past the field reads as the whole field
  EXPECT_EQ(DecodeFixedPart(reinterpret_cast<const uint8_t*>(damaged.data())).NameLength, 30);
}

TEST(LogLayout, Signature) {
  EXPECT_TRUE(HasLogSignature(EncodeHeader({})));
  const std::string other =
      "\x08"
      "DSLOG1.1";
  EXPECT_FALSE(HasLogSignature(std::span(reinterpret_cast<const uint8_t*>(other.data()), other.size())));
  EXPECT_FALSE(HasLogSignature({}));
}

}  // namespace
}  // namespace fw::test
