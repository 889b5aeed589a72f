#include "station/ThreadBoundViews.h"

#include <gtest/gtest.h>

#include <thread>

namespace fw {
namespace {

struct AnsweringView : AllViewRoles {
  void SetLed(LedState state) override { led = state; }
  bool MainWindowVisible() const override { return true; }
  bool AskRetry(const std::string& text) override { return text == "retry?"; }
  LedState led = LedState::Stopped;
};

TEST(ThreadBoundViews, PassesCallsAndAnswersOnItsOwnThread) {
  AnsweringView view;
  ThreadBoundViews bound(view);
  bound.SetLed(LedState::Reading);
  EXPECT_EQ(view.led, LedState::Reading);
  EXPECT_TRUE(bound.MainWindowVisible());
  EXPECT_TRUE(bound.AskRetry("retry?"));
  EXPECT_FALSE(bound.AskRetry("no"));
}

TEST(ThreadBoundViewsDeathTest, ACallFromAnotherThreadStopsTheProgramAndNamesTheRole) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  AnsweringView view;
  ThreadBoundViews bound(view);
  EXPECT_DEATH(std::thread([&] { bound.SetLed(LedState::Paused); }).join(),
               "role SetLed was called off the view's thread");
  EXPECT_DEATH(std::thread([&] { bound.AskRetry("retry?"); }).join(), "role AskRetry");
  EXPECT_EQ(view.led, LedState::Stopped);
}

}  // namespace
}  // namespace fw
