#include "app/QtSoundPlayer.h"

#include <QFileInfo>
#include <QUrl>

namespace fw {

QtSoundPlayer::QtSoundPlayer() {
  QObject::connect(&effect_, &QSoundEffect::playingChanged, &effect_, [this] { pending_ = false; });
  QObject::connect(&effect_, &QSoundEffect::statusChanged, &effect_, [this] {
    if (effect_.status() == QSoundEffect::Error) pending_ = false;
  });
}

void QtSoundPlayer::Play(const std::string& file, bool loop) {
  const QString path = QString::fromStdString(file);
  if (path.isEmpty() || Playing() || !QFileInfo(path).isFile()) return;
  effect_.setSource(QUrl::fromLocalFile(path));
  effect_.setLoopCount(loop ? QSoundEffect::Infinite : 1);
  pending_ = true;
  effect_.play();
}

void QtSoundPlayer::Stop() {
  pending_ = false;
  effect_.stop();
}

}  // namespace fw
