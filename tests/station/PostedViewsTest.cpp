#include "station/PostedViews.h"

#include <gtest/gtest.h>

#include <thread>

namespace fw {
namespace {

// A view that notes where and with what it was called, and answers the retry at once.
struct NotingView : AllViewRoles {
  void UpdateRow(const SensorReading& reading, const StationState&) override {
    shownOn = std::this_thread::get_id();
    shownName = reading.facts.name;
  }
  void AskRetry(const std::string&, std::function<void(bool)> answered) override { answered(true); }
  std::thread::id shownOn;
  std::string shownName;
};

// What the station shows runs on the view's thread with what it carried when called; the view's answer
// runs on the station's thread.
TEST(PostedViews, RolesRunOnTheViewsThreadWithCopiesAndAnswersComeBack) {
  ThreadPump window, station;
  NotingView view;
  PostedViews posted(view, window, station);
  std::thread::id windowThread, answeredOn;
  window.Call([&] { windowThread = std::this_thread::get_id(); });
  station.Call([&] {
    SensorReading reading;
    reading.facts.name = "Kitchen";
    posted.UpdateRow(reading, {});
    reading.facts.name = "changed after the call";
    posted.AskRetry("?", [&](bool) { answeredOn = std::this_thread::get_id(); });
  });
  window.Call([] {});   // what was posted to the window has run
  station.Call([] {});  // and the answer it posted back
  EXPECT_EQ(view.shownOn, windowThread);
  EXPECT_EQ(view.shownName, "Kitchen");
  std::thread::id stationThread;
  station.Call([&] { stationThread = std::this_thread::get_id(); });
  EXPECT_EQ(answeredOn, stationThread);
}

}  // namespace
}  // namespace fw
