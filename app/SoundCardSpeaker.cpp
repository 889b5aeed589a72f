#include "app/SoundCardSpeaker.h"

#include <QFile>
#include <QUrl>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace fw {
namespace {

constexpr double kLoopSeconds = 0.2;
constexpr double kAmplitude = 0.35 * 32767;  // well below full scale: an alarm, not a shock

template <class T>
void Put(QByteArray& out, T value) {
  const T little = qToLittleEndian(value);
  out.append(reinterpret_cast<const char*>(&little), sizeof little);
}

}  // namespace

int LoopSamples(uint32_t hz, int sampleRate) {
  const double periods = std::max(1.0, std::round(hz * kLoopSeconds));
  return std::max(1, static_cast<int>(std::lround(periods * sampleRate / hz)));
}

QByteArray ToneWave(uint32_t hz, int samples, int sampleRate) {
  const auto dataBytes = static_cast<quint32>(samples) * 2;
  QByteArray wave;
  wave.reserve(static_cast<qsizetype>(44 + dataBytes));
  wave.append("RIFF");
  Put<quint32>(wave, 36 + dataBytes);
  wave.append("WAVEfmt ");
  Put<quint32>(wave, 16);
  Put<quint16>(wave, 1);  // PCM
  Put<quint16>(wave, 1);  // mono
  Put<quint32>(wave, static_cast<quint32>(sampleRate));
  Put<quint32>(wave, static_cast<quint32>(sampleRate) * 2);
  Put<quint16>(wave, 2);
  Put<quint16>(wave, 16);
  wave.append("data");
  Put<quint32>(wave, dataBytes);
  const double step = 2 * std::numbers::pi * hz / sampleRate;
  for (int i = 0; i < samples; ++i)
    Put<qint16>(wave, static_cast<qint16>(std::lround(kAmplitude * std::sin(step * i))));
  return wave;
}

QString SoundCardSpeaker::WaveFile(uint32_t hz) {
  if (auto found = files_.find(hz); found != files_.end()) return found->second;
  if (!folder_.isValid()) return {};
  const QString path = folder_.filePath(QStringLiteral("tone-%1.wav").arg(hz));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(ToneWave(hz, LoopSamples(hz))) < 0)
    return {};
  files_.emplace(hz, path);
  return path;
}

void SoundCardSpeaker::Sound(uint32_t hz) {
  if (hz == sounding_) return;
  sounding_ = hz;
  effect_.stop();
  if (hz == 0) return;
  const QString file = WaveFile(hz);
  if (file.isEmpty()) return;  // no private folder: silence rather than a failure
  effect_.setSource(QUrl::fromLocalFile(file));
  effect_.setLoopCount(QSoundEffect::Infinite);
  effect_.play();
}

}  // namespace fw
