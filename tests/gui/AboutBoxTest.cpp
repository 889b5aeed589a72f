// The about box tells the operator, in the language in use, under which licence the program comes.

#include <gtest/gtest.h>

#include <QLabel>
#include <filesystem>

#include "app/AboutBox.h"
#include "station/Languages.h"
#include "station/MainFormTexts.h"

namespace fw {
namespace {

QString LicenceShown(const StationTexts& texts) {
  TAboutBox box(texts);
  const auto* label = box.findChild<QLabel*>("License");
  return label ? label->text() : QString();
}

TEST(AboutBox, NamesTheLicenceInTheLanguageInUse) {
  EXPECT_EQ(LicenceShown(StationTexts()).toStdString(), kAboutBoxTexts[4].text);

  Languages shipped({std::filesystem::path(FW_SOURCE_DIR) / "resources" / "lang"});
  ASSERT_TRUE(shipped.SetCurrent(shipped.Find("English")));
  EXPECT_TRUE(
      LicenceShown(StationTexts(&shipped)).contains("GNU General Public License, version 3 or any later"));
}

}  // namespace
}  // namespace fw
