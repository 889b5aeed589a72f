#include "station/ThreadBoundViews.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "station/ThreadBoundPlayer.h"

namespace fw {
namespace {

struct AnsweringView : AllViewRoles {
  void SetLed(LedState state) override { led = state; }
  void AskRetry(const std::string& text, std::function<void(bool)> answered) override {
    answered(text == "retry?");
  }
  LedState led = LedState::Stopped;
};

TEST(ThreadBoundViews, PassesCallsAndAnswersOnItsOwnThread) {
  AnsweringView view;
  ThreadBoundViews bound(view);
  bound.SetLed(LedState::Reading);
  EXPECT_EQ(view.led, LedState::Reading);
  std::vector<bool> answers;
  for (const char* question : {"retry?", "no"})
    bound.AskRetry(question, [&](bool retry) { answers.push_back(retry); });
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

TEST(ThreadBoundViewsDeathTest, ACallFromAnotherThreadStopsTheProgramAndNamesTheRole) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  AnsweringView view;
  ThreadBoundViews bound(view);
  EXPECT_DEATH(std::thread([&] { bound.SetLed(LedState::Paused); }).join(),
               "A view's role SetLed was called off its thread");
  EXPECT_DEATH(std::thread([&] { bound.AskRetry("retry?", [](bool) {}); }).join(), "role AskRetry");
  EXPECT_EQ(view.led, LedState::Stopped);
}

struct CountingPlayer : SoundPlayer {
  void Play(const std::string&, bool) override { ++plays; }
  void Stop() override {}
  int plays = 0;
};

TEST(ThreadBoundViewsDeathTest, TheSoundPlayerIsBoundToItsThreadAsWell) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  CountingPlayer player;
  ThreadBoundPlayer bound(player);
  bound.Play("alarm.wav", false);
  EXPECT_EQ(player.plays, 1);
  EXPECT_DEATH(std::thread([&] { bound.Play("alarm.wav", true); }).join(),
               "The sound player's Play was called off its thread");
  EXPECT_DEATH(std::thread([&] { bound.Stop(); }).join(), "player's Stop");
  EXPECT_EQ(player.plays, 1);
}

}  // namespace
}  // namespace fw
