#include "net/BusThreadDriver.h"

namespace fw {

BusThreadDriver::BusThreadDriver(std::unique_ptr<TmexDriver> inner, BusWait& wait)
    : inner_(std::move(inner)), wait_(wait), thread_([this] { Serve(); }) {}

BusThreadDriver::~BusThreadDriver() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_one();
  thread_.join();
}

void BusThreadDriver::Serve() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      work_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

int16_t BusThreadDriver::Run(const std::function<int16_t(TmexDriver&)>& call) {
  std::atomic<bool> done = false;
  int16_t result = 0;
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back([&] {
      result = call(*inner_);
      done.store(true, std::memory_order_release);  // the caller may return from here on
      wait_.Wake();
    });
  }
  work_.notify_one();
  wait_.Until(done);
  return result;
}

int16_t BusThreadDriver::TMExtendedStartSession(int16_t portNum, int16_t portType) {
  return Run([&](TmexDriver& d) { return d.TMExtendedStartSession(portNum, portType); });
}
int16_t BusThreadDriver::TMSetup(int32_t handle) {
  return Run([&](TmexDriver& d) { return d.TMSetup(handle); });
}
int16_t BusThreadDriver::TMTouchReset(int32_t handle) {
  return Run([&](TmexDriver& d) { return d.TMTouchReset(handle); });
}
int16_t BusThreadDriver::TMEndSession(int32_t handle) {
  return Run([&](TmexDriver& d) { return d.TMEndSession(handle); });
}
int16_t BusThreadDriver::TMValidSession(int32_t handle) {
  return Run([&](TmexDriver& d) { return d.TMValidSession(handle); });
}
int16_t BusThreadDriver::TMFamilySearchSetup(int32_t handle, TMState& state, int16_t family) {
  return Run([&](TmexDriver& d) { return d.TMFamilySearchSetup(handle, state, family); });
}
int16_t BusThreadDriver::TMNext(int32_t handle, TMState& state) {
  return Run([&](TmexDriver& d) { return d.TMNext(handle, state); });
}
int16_t BusThreadDriver::TMRom(int32_t handle, TMState& state, TMRomWords& rom) {
  return Run([&](TmexDriver& d) { return d.TMRom(handle, state, rom); });
}
int16_t BusThreadDriver::TMAccess(int32_t handle, TMState& state) {
  return Run([&](TmexDriver& d) { return d.TMAccess(handle, state); });
}
int16_t BusThreadDriver::TMStrongAccess(int32_t handle, TMState& state) {
  return Run([&](TmexDriver& d) { return d.TMStrongAccess(handle, state); });
}
int16_t BusThreadDriver::TMStrongAlarmAccess(int32_t handle, TMState& state) {
  return Run([&](TmexDriver& d) { return d.TMStrongAlarmAccess(handle, state); });
}
int16_t BusThreadDriver::TMAutoOverDrive(int32_t handle, TMState& state, int16_t mode) {
  return Run([&](TmexDriver& d) { return d.TMAutoOverDrive(handle, state, mode); });
}
int16_t BusThreadDriver::TMTouchByte(int32_t handle, int16_t byte) {
  return Run([&](TmexDriver& d) { return d.TMTouchByte(handle, byte); });
}
int16_t BusThreadDriver::TMBlockStream(int32_t handle, uint8_t* buffer, int16_t length) {
  return Run([&](TmexDriver& d) { return d.TMBlockStream(handle, buffer, length); });
}
int16_t BusThreadDriver::TMOneWireLevel(int32_t handle, int16_t operation, int16_t levelMode,
                                        int16_t primedMode) {
  return Run([&](TmexDriver& d) { return d.TMOneWireLevel(handle, operation, levelMode, primedMode); });
}
int16_t BusThreadDriver::TMGetFamilySpec(int32_t handle, TMState& state,
                                         uint8_t (&familyBytes)[kFamilySpecBytes]) {
  return Run([&](TmexDriver& d) { return d.TMGetFamilySpec(handle, state, familyBytes); });
}
int16_t BusThreadDriver::TMGetTypeVersion(int16_t portType, char (&text)[kTypeVersionBytes]) {
  return Run([&](TmexDriver& d) { return d.TMGetTypeVersion(portType, text); });
}
int16_t BusThreadDriver::Get_Version(char (&text)[kMainVersionBytes]) {
  return Run([&](TmexDriver& d) { return d.Get_Version(text); });
}

}  // namespace fw
