#include <gtest/gtest.h>

#include <QMenu>
#include <QWidget>

#include "app/TrayPresence.h"

namespace fw {
namespace {

TEST(TrayPresence, CompanionComesBackOnlyWhenItWasUpAndIsStillWanted) {
  struct Case {
    bool upAtHide, wanted, back;
  };
  const Case cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
  for (const Case& c : cases) {
    QWidget window, companion;
    QMenu menu;
    TrayPresence tray(&window, &menu);
    tray.AddCompanion(&companion, [&] { return c.wanted; });
    window.show();
    companion.setVisible(c.upAtHide);
    tray.HideToTray();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(companion.isVisible());
    tray.HideToTray();  // again while hidden: what was up stays remembered
    tray.BringBack();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(companion.isVisible(), c.back) << c.upAtHide << c.wanted;
  }
}

}  // namespace
}  // namespace fw
