#include "app/ClockChangeWatcher.h"

#include <QSocketNotifier>

namespace fw {

ClockChangeWatcher::ClockChangeWatcher(QObject* parent) : QObject(parent) {
  if (!Active()) return;
  notifier_ = new QSocketNotifier(watch_.Descriptor(), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    if (watch_.Changed()) emit clockChanged();
  });
}

}  // namespace fw
