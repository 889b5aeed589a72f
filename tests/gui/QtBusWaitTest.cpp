// The window's wait for a bus call: its timers go on, and a close that comes meanwhile waits for the
// call's end.

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <QWidget>
#include <future>
#include <mutex>
#include <thread>

#include "app/QtBusWait.h"
#include "net/TmexBusDriver.h"
#include "net/sim/SimNetworkOpener.h"
#include "net/sim/SimThermometer.h"

namespace fw {
namespace {

// The simulated network's driver, whose reset waits for a gate.
class GatedDriver : public TmexBusDriver {
 public:
  explicit GatedDriver(std::shared_future<void> gate)
      : TmexBusDriver(PortMap{}, std::make_unique<SimNetworkOpener>(std::make_shared<SimNetwork>())),
        gate_(std::move(gate)) {}
  int16_t TMTouchReset(int32_t handle) override {
    gate_.wait();
    return TmexBusDriver::TMTouchReset(handle);
  }

 private:
  std::shared_future<void> gate_;
};

TEST(QtBusWait, TimersRunDuringACallAndACloseWaitsForItsEnd) {
  QWidget window;
  window.show();
  QtBusWait wait(window);
  std::promise<void> open;
  std::once_flag opened;
  const auto openGate = [&] { std::call_once(opened, [&] { open.set_value(); }); };
  BusThreadDriver driver(std::make_unique<GatedDriver>(open.get_future().share()), wait);
  const int32_t handle = driver.TMExtendedStartSession(1, 5);
  ASSERT_GT(handle, 0);

  int ticks = 0;
  bool visibleAfterClose = false;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    if (++ticks != 3) return;
    window.close();
    visibleAfterClose = window.isVisible();
    openGate();
  });
  tick.start(1);
  // A wait that never turned would hold the reset for ever: the gate then opens after a while.
  std::jthread fallback([&](std::stop_token stop) {
    for (int i = 0; i < 200 && !stop.stop_requested(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    openGate();
  });
  driver.TMTouchReset(handle);
  tick.stop();

  EXPECT_GE(ticks, 3) << "the timer ran while the reset was held";
  EXPECT_TRUE(visibleAfterClose) << "the close waited";
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); })) << "and came after the call";
}

}  // namespace
}  // namespace fw
