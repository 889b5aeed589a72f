// The bus thread: every call runs there, one at a time and in order, with what the caller gave and gets
// back intact, while the caller's wait keeps turning.

#include <gtest/gtest.h>

#include <future>
#include <set>
#include <thread>

#include "net/BusThreadDriver.h"
#include "net/TmexBusDriver.h"
#include "net/sim/SimNetworkOpener.h"
#include "net/sim/SimThermometer.h"
#include "tests/net/EmulatedAdapters.h"

namespace fw {
namespace {

// The simulated network's driver, noting the thread of each exchange and any two calls that overlap.
class WatchedDriver : public TmexBusDriver {
 public:
  explicit WatchedDriver(std::shared_ptr<SimNetwork> network)
      : TmexBusDriver(PortMap{}, std::make_unique<SimNetworkOpener>(std::move(network))) {}

  int16_t TMTouchReset(int32_t handle) override {
    const Inside inside(*this, "reset");
    if (gate.valid()) gate.wait();
    return TmexBusDriver::TMTouchReset(handle);
  }
  int16_t TMValidSession(int32_t handle) override {
    const Inside inside(*this, "valid");
    return TmexBusDriver::TMValidSession(handle);
  }
  int16_t TMBlockStream(int32_t handle, uint8_t* buffer, int16_t length) override {
    const Inside inside(*this, "block");
    return TmexBusDriver::TMBlockStream(handle, buffer, length);
  }

  std::set<std::thread::id> threads;
  std::vector<std::string> calls;
  bool overlapped = false;
  std::shared_future<void> gate;  // a reset waits for it

 private:
  struct Inside {
    Inside(WatchedDriver& d, const std::string& call) : driver(d) {
      driver.overlapped |= driver.busy++ > 0;
      driver.threads.insert(std::this_thread::get_id());
      driver.calls.push_back(call);
    }
    ~Inside() { --driver.busy; }
    WatchedDriver& driver;
  };
  std::atomic<int> busy = 0;
};

// A wait that spins, counting its turns; `onTurn` runs at each turn.
class CountingWait : public BusWait {
 public:
  void Until(const std::atomic<bool>& done) override {
    ++waits;
    ++depth;
    while (!done.load()) {
      ++turns;
      if (onTurn) onTurn();
      std::this_thread::yield();
    }
    --depth;
  }
  void Wake() override {}

  std::function<void()> onTurn;
  int waits = 0;
  int depth = 0;  // waits in progress
  long turns = 0;
};

class BusThreadDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    network->Add(std::make_unique<SimThermometer>("t", MakeRom(0x28, 1), TemperatureProfile::Constant{21.5}));
    auto inner = std::make_unique<WatchedDriver>(network);
    watched = inner.get();
    driver = std::make_unique<BusThreadDriver>(std::move(inner), wait);
    handle = driver->TMExtendedStartSession(1, PortTypeOf(Link::Simulator));
    ASSERT_GT(handle, 0);
    ASSERT_EQ(driver->TMSetup(handle), 1);
  }

  std::shared_ptr<SimNetwork> network = std::make_shared<SimNetwork>();
  CountingWait wait;
  WatchedDriver* watched = nullptr;
  std::unique_ptr<BusThreadDriver> driver;
  int32_t handle = 0;
};

TEST_F(BusThreadDriverTest, CallsRunOnTheBusThreadWithTheirBuffersIntact) {
  ASSERT_EQ(driver->TMTouchReset(handle), 1);
  uint8_t block[11] = {romcmd::SkipRom, thermocmd::ReadScratchpad};
  std::fill(block + 2, block + 11, 0xFF);
  ASSERT_EQ(driver->TMBlockStream(handle, block, sizeof block), 11);
  EXPECT_EQ(block[2] | block[3] << 8, 85 * 16) << "the scratchpad read back, with its power-on reading";
  EXPECT_EQ(TmexDriver::TMCRC(9, block + 2, 0, 0), 0) << "the CRC over the scratchpad";

  ASSERT_EQ(watched->threads.size(), 1u);
  EXPECT_NE(*watched->threads.begin(), std::this_thread::get_id());
  EXPECT_EQ(wait.waits, 4) << "start, setup, reset and block each waited";
}

TEST_F(BusThreadDriverTest, ACallMadeDuringAWaitQueuesBehindTheCallInProgress) {
  std::promise<void> open;
  watched->gate = open.get_future().share();
  watched->calls.clear();
  int16_t nested = 0;
  wait.onTurn = [&] {
    if (wait.depth > 1) {  // the nested call's own wait: the reset may end now
      open.set_value();
      wait.onTurn = nullptr;
      return;
    }
    nested = driver->TMValidSession(handle);
  };
  EXPECT_EQ(driver->TMTouchReset(handle), 1);
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(watched->calls, (std::vector<std::string>{"reset", "valid"}));
  EXPECT_FALSE(watched->overlapped);
  EXPECT_GT(wait.turns, 1) << "the caller's wait turned while the reset was held";
}

}  // namespace
}  // namespace fw
