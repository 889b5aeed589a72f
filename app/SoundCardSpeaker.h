#pragma once
// The PC speaker's tones on the sound card, for machines whose speaker device cannot be opened: TMainForm
// hands one to the port register access (TSmallPort::SetSpeaker) when it has no speaker of its own.

#include <QByteArray>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <map>

#include "devices/Speaker.h"

namespace fw {

inline constexpr int kToneSampleRate = 22050;

// A WAV file (16-bit mono PCM) of a sine tone of `hz` lasting `samples` samples.
QByteArray ToneWave(uint32_t hz, int samples, int sampleRate = kToneSampleRate);
// Samples of a whole number of periods close to 200 ms, so that the tone loops without a click.
int LoopSamples(uint32_t hz, int sampleRate = kToneSampleRate);

class SoundCardSpeaker : public Speaker {
 public:
  void Sound(uint32_t hz) override;

 private:
  QString WaveFile(uint32_t hz);

  QTemporaryDir folder_;  // private to this process (mode 0700)
  std::map<uint32_t, QString> files_;
  QSoundEffect effect_;
  uint32_t sounding_ = 0;
};

}  // namespace fw
