#pragma once
// Plays the alarm sound files. The window plays them through the sound card; the command-line tool and the
// tests hand in their own.

#include <string>

namespace fw {

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  // Starts the file and returns at once. A sound already playing is not interrupted: the call then plays
  // nothing. `loop` repeats the file until Stop. An empty or unreadable file plays nothing.
  virtual void Play(const std::string& file, bool loop) = 0;
  virtual void Stop() = 0;
};

}  // namespace fw
