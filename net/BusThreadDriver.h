#pragma once
// A driver whose calls run on a thread of their own, so that the thread calling it never blocks on the
// bus: it passes the time as its BusWait decides (the window keeps its event loop turning) until the call
// has ended. Calls still happen one at a time and in order, each complete before its caller goes on.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "net/TmexDriver.h"

namespace fw {

class BusWait {
 public:
  virtual ~BusWait() = default;
  // Returns once `done` is true; Wake comes right after it turns true.
  virtual void Until(const std::atomic<bool>& done) = 0;
  // Called on the bus thread.
  virtual void Wake() = 0;
};

class BusThreadDriver : public TmexDriver {
 public:
  BusThreadDriver(std::unique_ptr<TmexDriver> inner, BusWait& wait);
  BusThreadDriver(const BusThreadDriver&) = delete;
  BusThreadDriver& operator=(const BusThreadDriver&) = delete;
  ~BusThreadDriver() override;

  int16_t TMExtendedStartSession(int16_t portNum, int16_t portType) override;
  int16_t TMSetup(int32_t handle) override;
  int16_t TMTouchReset(int32_t handle) override;
  int16_t TMEndSession(int32_t handle) override;
  int16_t TMValidSession(int32_t handle) override;
  int16_t TMFamilySearchSetup(int32_t handle, TMState& state, int16_t family) override;
  int16_t TMNext(int32_t handle, TMState& state) override;
  int16_t TMRom(int32_t handle, TMState& state, TMRomWords& rom) override;
  int16_t TMAccess(int32_t handle, TMState& state) override;
  int16_t TMStrongAccess(int32_t handle, TMState& state) override;
  int16_t TMStrongAlarmAccess(int32_t handle, TMState& state) override;
  int16_t TMAutoOverDrive(int32_t handle, TMState& state, int16_t mode) override;
  int16_t TMTouchByte(int32_t handle, int16_t byte) override;
  int16_t TMBlockStream(int32_t handle, uint8_t* buffer, int16_t length) override;
  int16_t TMOneWireLevel(int32_t handle, int16_t operation, int16_t levelMode, int16_t primedMode) override;
  int16_t TMGetFamilySpec(int32_t handle, TMState& state, uint8_t (&familyBytes)[kFamilySpecBytes]) override;
  int16_t TMGetTypeVersion(int16_t portType, char (&text)[kTypeVersionBytes]) override;
  int16_t Get_Version(char (&text)[kMainVersionBytes]) override;

 private:
  int16_t Run(const std::function<int16_t(TmexDriver&)>& call);
  void Serve();

  std::unique_ptr<TmexDriver> inner_;
  BusWait& wait_;
  std::mutex mutex_;
  std::condition_variable work_;
  // A call made while another waits (an event handled during the wait) queues behind it.
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace fw
