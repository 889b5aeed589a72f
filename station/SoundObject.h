#pragma once
// Announces alarms and errors: a sound file per kind, optionally looping until muted, doubled by the PC
// speaker. Only a change of kind sounds anything, so a lasting alarm is announced once.

#include <string>

#include "station/Settings.h"
#include "station/SoundPlayer.h"
#include "station/StationActions.h"
#include "devices/PortUnit.h"

namespace fw {

// Sound kinds: the alarm states, and 4 for muted.
inline constexpr int kSoundNone = 0;
inline constexpr int kSoundMuted = 4;

class TSoundObject {
 public:
  // The sound settings are read at every announcement; mute is the NoSoundAction of `actions`.
  TSoundObject(SoundPlayer& player, TSmallPort& port, StationActions& actions,
               const StationSettings::SoundKeys& settings);

  bool Loop = false;

  int Kind() const { return kind_; }
  void Play(int kind);
  void Reset() { kind_ = kSoundNone; }
  // Every sound and the speaker tone stop at once; the kind stays.
  void Silence();

  // The speaker tone of an alarm kind in Hz, 0 for a kind without one.
  static int Frequency(int kind);

 private:
  std::string FileOf(int kind) const;

  SoundPlayer& player_;
  TSmallPort& port_;
  StationActions& actions_;
  const StationSettings::SoundKeys& settings_;
  int kind_ = kSoundNone;
};

}  // namespace fw
