#pragma once
// Where the station's tones go: the PC speaker's input device, or the sound card that the window offers.

#include <cstdint>

namespace fw {

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Sounds the frequency until the next call; 0 is silence.
  virtual void Sound(uint32_t hz) = 0;
};

}  // namespace fw
