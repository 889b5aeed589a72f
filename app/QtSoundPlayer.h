#pragma once
// The station's sound player on the sound card (Qt Multimedia): the alarm files once or looping, never
// blocking; a sound still playing is not interrupted by the next. TMainForm hands one to the core.

#include <QSoundEffect>

#include "station/SoundPlayer.h"

namespace fw {

class QtSoundPlayer : public SoundPlayer {
 public:
  QtSoundPlayer();
  void Play(const std::string& file, bool loop) override;
  void Stop() override;
  // Playing, or asked to play and still loading the file.
  bool Playing() const { return pending_ || effect_.isPlaying(); }

 private:
  QSoundEffect effect_;
  bool pending_ = false;
};

}  // namespace fw
