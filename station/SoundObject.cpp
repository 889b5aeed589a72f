#include "station/SoundObject.h"

#include <cmath>

namespace fw {

namespace {
constexpr double kTimerClock = 1193180.0;  // the PC interval timer's input clock
constexpr uint32_t kBeepMs = 200;
}  // namespace

TSoundObject::TSoundObject(SoundPlayer& player, TSmallPort& port, StationActions& actions,
                           const StationSettings::SoundKeys& settings)
    : player_(player), port_(port), actions_(actions), settings_(settings) {}

int TSoundObject::Frequency(int kind) {
  switch (kind) {
    case atError:
      return 100;
    case atHigh:
      return 2000;
    case atLow:
      return 1000;
    default:
      return 0;
  }
}

std::string TSoundObject::FileOf(int kind) const {
  switch (kind) {
    case atError:
      return settings_.Error;
    case atHigh:
      return settings_.AlarmH;
    default:
      return settings_.AlarmL;
  }
}

void TSoundObject::Play(int kind) {
  if (kind != kind_) {
    kind_ = kind;
    if (!actions_.Enabled(NoSoundAction)) actions_.SetEnabled(NoSoundAction, Loop && kind != kSoundNone);
    if (const int hz = Frequency(kind)) {
      player_.Play(FileOf(kind), Loop);
      if (settings_.Speaker) {
        if (Loop)
          port_.StartTone(static_cast<uint32_t>(std::lround(kTimerClock / hz)));
        else
          port_.Tone(static_cast<uint32_t>(hz), kBeepMs);
      }
    }
  }
  if (kind == kSoundMuted) {
    Silence();
    actions_.SetEnabled(NoSoundAction, false);
  }
}

void TSoundObject::Silence() {
  player_.Stop();
  port_.StopTone();
}

}  // namespace fw
