#pragma once
// A sound player bound to the thread that made it, as the window's sound is to its event loop; see
// OwnThread. A station on a thread of its own posts its sounds to the window's thread instead.

#include "station/OwnThread.h"
#include "station/SoundPlayer.h"

namespace fw {

class ThreadBoundPlayer : public SoundPlayer {
 public:
  explicit ThreadBoundPlayer(SoundPlayer& player) : player_(player) {}

  void Play(const std::string& file, bool loop) override {
    thread_.Require("The sound player's", "Play");
    player_.Play(file, loop);
  }
  void Stop() override {
    thread_.Require("The sound player's", "Stop");
    player_.Stop();
  }

 private:
  SoundPlayer& player_;
  OwnThread thread_;
};

}  // namespace fw
