#pragma once
// How the window waits for a bus call: its event loop keeps turning, so it repaints, its timers run and
// the chart and the clock stay alive, while the operator's input and socket events wait until the call has
// ended (a command then acts between two steps, as it always did). A close of the guarded window that
// comes meanwhile is held back and made once the call has ended. So only timers and posted events run in
// the middle of a bus exchange: none of them may start station work. Off the window's thread (a station on
// a thread of its own) a wait just blocks.

#include <QAbstractEventDispatcher>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <condition_variable>
#include <mutex>

#include "net/BusThreadDriver.h"

namespace fw {

class QtBusWait : public QObject, public BusWait {
 public:
  explicit QtBusWait(QWidget& guarded);

  void Until(const std::atomic<bool>& done) override;
  void Wake() override;
  // From now on a wait blocks the window outright: it is closing or going away.
  void StopPumping() { pumping_ = false; }
  // Whether a bus call is in progress, its wait turning the window's loop.
  bool Waiting() const { return depth_ > 0; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> guarded_;
  QAbstractEventDispatcher* dispatcher_;
  std::mutex mutex_;  // a blocking wait sleeps on `woken_`
  std::condition_variable woken_;
  int depth_ = 0;
  bool pumping_ = true;
  bool closeHeld_ = false;
};

}  // namespace fw
