#include "log/WorkCrew.h"

#include <sched.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "log/WorkPieces.h"

namespace fw {
namespace {

// A station kept to some of the machine's cores counts only those: a thread allowed one core sees one.
TEST(WorkPieces, CountsTheCoresTheThreadMayRunOn) {
  cpu_set_t all;
  ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(AvailableCores(), CPU_COUNT(&all));
  int kept = -1;
  std::thread([&] {
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &all)) {
        CPU_SET(cpu, &one);
        break;
      }
    if (::sched_setaffinity(0, sizeof one, &one) == 0) kept = AvailableCores();
  }).join();
  EXPECT_EQ(kept, 1);
}

// Rounds back to back, and rounds after the crew has fallen asleep: every core runs each round once, on a
// thread of its own, and a round ends only when all of them have.
TEST(WorkCrew, RunsEveryRoundOnceOnEveryCore) {
  WorkCrew crew(3);
  ASSERT_EQ(crew.Cores(), 3);
  std::vector<std::atomic<int>> runs(3);
  std::vector<std::thread::id> threads(3);
  for (int round = 0; round < 2000; ++round) {
    if (round % 500 == 499) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    crew.Run([&](int core) {
      threads[static_cast<size_t>(core)] = std::this_thread::get_id();
      ++runs[static_cast<size_t>(core)];
    });
    for (const std::atomic<int>& count : runs)
      ASSERT_EQ(count, round + 1) << "round " << round;
  }
  EXPECT_EQ(threads[0], std::this_thread::get_id());
  EXPECT_NE(threads[1], threads[0]);
  EXPECT_NE(threads[2], threads[1]);
}

TEST(WorkCrew, AFailureOnAnyCoreReachesTheCallerAndTheCrewGoesOn) {
  WorkCrew crew(2);
  for (int failing : {0, 1}) {
    std::atomic<int> ran = 0;
    EXPECT_THROW(crew.Run([&](int core) {
      ++ran;
      if (core == failing) throw std::runtime_error("piece failed");
    }),
                 std::runtime_error);
    EXPECT_EQ(ran, 2);
  }
  std::atomic<int> ran = 0;
  crew.Run([&](int) { ++ran; });
  EXPECT_EQ(ran, 2);
}

TEST(WorkCrew, OneCoreRunsOnTheCallersThread) {
  WorkCrew crew(0);
  std::thread::id ranOn;
  crew.Run([&](int core) {
    EXPECT_EQ(core, 0);
    ranOn = std::this_thread::get_id();
  });
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

}  // namespace
}  // namespace fw
