#include "app/QtBusWait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <chrono>
#include <thread>

namespace fw {

QtBusWait::QtBusWait(QWidget& guarded)
    : guarded_(&guarded), dispatcher_(QAbstractEventDispatcher::instance(QThread::currentThread())) {
  guarded.installEventFilter(this);
}

void QtBusWait::Until(const std::atomic<bool>& done) {
  // A station on a thread of its own just waits; the window's loop turns only on the window's thread.
  if (!pumping_ || !dispatcher_ || QThread::currentThread() != thread()) {
    std::unique_lock lock(mutex_);
    woken_.wait(lock, [&] { return done.load(std::memory_order_acquire); });
    return;
  }
  // A call to a simulated bus ends within microseconds: a turn of the event loop would cost more.
  const auto brief = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
  while (!done.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < brief)
    std::this_thread::yield();
  ++depth_;
  while (!done.load(std::memory_order_acquire))
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::WaitForMoreEvents);
  --depth_;
  if (depth_ == 0 && closeHeld_) {
    closeHeld_ = false;
    if (guarded_) QMetaObject::invokeMethod(guarded_, &QWidget::close, Qt::QueuedConnection);
  }
}

void QtBusWait::Wake() {
  { std::lock_guard lock(mutex_); }
  woken_.notify_all();
  if (dispatcher_) dispatcher_->wakeUp();
}

bool QtBusWait::eventFilter(QObject* watched, QEvent* event) {
  if (depth_ > 0 && watched == guarded_ && event->type() == QEvent::Close) {
    event->ignore();
    closeHeld_ = true;
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace fw
