#pragma once
// The PC speaker as the kernel's input device offers it (EV_SND/SND_TONE on its event node).

#include <memory>

#include "devices/Speaker.h"

namespace fw {

class PcSpeakerDevice : public Speaker {
 public:
  // Null when no writable speaker device is found.
  static std::unique_ptr<PcSpeakerDevice> Open();

  PcSpeakerDevice(const PcSpeakerDevice&) = delete;
  PcSpeakerDevice& operator=(const PcSpeakerDevice&) = delete;
  ~PcSpeakerDevice() override;

  void Sound(uint32_t hz) override;

 private:
  explicit PcSpeakerDevice(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace fw
