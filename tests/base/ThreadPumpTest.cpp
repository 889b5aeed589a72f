#include "base/ThreadPump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace fw {
namespace {

using namespace std::chrono_literals;

// A pump of the test's own thread that records the yields and waits lent to it.
struct LenderPump : PlainEventPump {
  void Yield() override {
    ++yields;
    PlainEventPump::Yield();
  }
  void Wait(uint32_t ms) override {
    waited += ms;
    PlainEventPump::Wait(ms);
  }
  int yields = 0;
  uint32_t waited = 0;
};

// Work on the thread takes what is posted at its waits, in order, and a wait still lasts as long as asked.
TEST(ThreadPump, PostedWorkRunsOnItsThreadInOrderAlsoInsideAWait) {
  ThreadPump pump;
  std::vector<std::string> done;  // written on the pump's thread only
  std::thread::id ranOn;
  std::promise<void> waiting, posted, finished;
  pump.Post([&] {
    ranOn = std::this_thread::get_id();
    waiting.set_value();
    posted.get_future().wait();
    const uint64_t start = pump.TickCount();
    pump.Wait(150);
    done.push_back("waited " + std::to_string(pump.TickCount() - start >= 150));
    finished.set_value();
  });
  waiting.get_future().wait();
  pump.Post([&] { done.push_back("first"); });
  pump.Post([&] { done.push_back("second"); });
  posted.set_value();
  finished.get_future().wait();
  pump.Call([&] { done.push_back("called"); });
  EXPECT_EQ(done, (std::vector<std::string>{"first", "second", "waited 1", "called"}));
  EXPECT_NE(ranOn, std::this_thread::get_id());
  bool inside = false;
  pump.Call([&] { pump.Call([&] { inside = true; }); });
  EXPECT_TRUE(inside) << "a call from the thread itself runs at once";
}

// While parked, the thread's yields and waits are the lender's; posts wait for the release, calls do not.
TEST(ThreadPump, AParkLendsTheWorkToAnotherThreadUntilReleased) {
  ThreadPump pump;
  LenderPump lender;
  std::vector<std::string> done;
  std::promise<void> handedOver;
  pump.Post([&] {
    pump.Park(lender, [&] { handedOver.set_value(); });
    done.push_back("released");
  });
  handedOver.get_future().wait();
  pump.Yield();
  pump.Wait(5);
  EXPECT_EQ(lender.yields, 2) << "the wait yields once";
  EXPECT_EQ(lender.waited, 5u);
  pump.Post([&] { done.push_back("posted"); });
  pump.Call([&] { done.push_back("called"); });
  EXPECT_EQ(done, (std::vector<std::string>{"called"}));
  pump.Release();
  pump.Call([] {});
  EXPECT_EQ(done, (std::vector<std::string>{"called", "released", "posted"}));
}

// A park ends with the lends, and one that comes later returns without a hand-over.
TEST(ThreadPump, EndedLendsReleaseAParkAndRefuseTheNext) {
  ThreadPump pump;
  LenderPump lender;
  std::atomic<int> handOvers = 0;
  std::promise<void> handedOver;
  pump.Post([&] {
    pump.Park(lender, [&] {
      ++handOvers;
      handedOver.set_value();
    });
  });
  handedOver.get_future().wait();
  pump.EndLends();
  pump.Call([&] { pump.Park(lender, [&] { ++handOvers; }); });
  EXPECT_EQ(handOvers, 1);
}

// The last work runs after the work under way has returned from its waits, so it may take that work's
// objects down; what is posted afterwards is dropped.
TEST(ThreadPump, FinishRunsTheLastWorkAtTheTopAfterThePosted) {
  std::vector<std::string> done;
  std::atomic<bool> stop = false;
  {
    ThreadPump pump;
    std::promise<void> running;
    pump.Post([&] {
      running.set_value();
      while (!stop)
        pump.Wait(1);
      done.push_back("work ended");
    });
    running.get_future().wait();
    pump.Post([&] { done.push_back("posted"); });
    pump.Post([&] { stop = true; });
    pump.Finish([&] {
      done.push_back("last");
      pump.Post([&] { done.push_back("too late"); });
      pump.Wait(1);
    });
    EXPECT_EQ(done, (std::vector<std::string>{"posted", "work ended", "last"}));
  }
  EXPECT_EQ(done.size(), 3u);
}

}  // namespace
}  // namespace fw
