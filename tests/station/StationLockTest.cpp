// A running station holds its folder's lock, so that the command-line tool leaves its lists alone.

#include <gtest/gtest.h>

#include "station/StationLock.h"
#include "tests/station/StationFixture.h"

namespace fw {
namespace {

class StationLockTest : public StationTest {};

TEST_F(StationLockTest, AnOpenStationHoldsItsFolderUntilItIsGone) {
  Thermometer("Office", 1, 21.0);
  Prepare();
  EXPECT_EQ(StationLock(paths.home).Taken(), StationLock::State::Held) << "nothing runs yet";
  OpenStation();
  EXPECT_EQ(StationLock(paths.home).Taken(), StationLock::State::Busy);
  station.reset();
  EXPECT_EQ(StationLock(paths.home).Taken(), StationLock::State::Held);
  EXPECT_EQ(StationLock(folder.path / "missing").Taken(), StationLock::State::Unavailable);
}

}  // namespace
}  // namespace fw
