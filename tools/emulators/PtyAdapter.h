#pragma once
// An adapter emulator on a pseudo-terminal: programs open the terminal's name as they would open the
// adapter's tty. A thread answers every byte at once; closing the terminal is unplugging the adapter.

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "tools/emulators/AdapterEmulator.h"

namespace fw::emu {

class PtyAdapter {
 public:
  // Null with the problem when no pseudo-terminal can be had.
  static std::unique_ptr<PtyAdapter> Start(std::unique_ptr<AdapterEmulator> emulator, std::string& problem);
  ~PtyAdapter();
  PtyAdapter(const PtyAdapter&) = delete;
  PtyAdapter& operator=(const PtyAdapter&) = delete;

  // The terminal's device name, /dev/pts/N.
  const std::string& Path() const { return path_; }
  // The adapter leaves: the thread stops and the terminal hangs up on whoever holds it.
  void Unplug();

 private:
  PtyAdapter(std::unique_ptr<AdapterEmulator> emulator, int master, int wake[2], std::string path);
  void Serve();

  std::unique_ptr<AdapterEmulator> emulator_;
  int master_;
  int wakeRead_, wakeWrite_;
  std::string path_;
  std::thread thread_;
};

}  // namespace fw::emu
