#include "ui/QtEventPump.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <utility>

namespace fw {

QtEventPump::QtEventPump() {
  clock_.start();
}

void QtEventPump::Yield() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtEventPump::Wait(uint32_t ms) {
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  timer.start(static_cast<int>(std::min<uint32_t>(ms, INT32_MAX)));
  loop.exec();
}

void QtEventPump::Post(std::function<void()> task) {
  QMetaObject::invokeMethod(&thread_, std::move(task), Qt::QueuedConnection);
}

uint64_t QtEventPump::TickCount() {
  return static_cast<uint64_t>(clock_.elapsed());
}

}  // namespace fw
