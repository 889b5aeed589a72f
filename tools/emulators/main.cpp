// Runs an emulated DS9097U or DS9097E adapter on a pseudo-terminal, with a simulated network behind it,
// until interrupted: for trying the station, DigiTemp or owserver without hardware.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "net/sim/SimNetworkFile.h"
#include "tools/emulators/EmulatorFor.h"
#include "tools/emulators/PtyAdapter.h"

namespace {

constexpr const char* kUsage =
    "usage: fw-adapter-emulator --adapter DS9097U|DS9097E --network FILE [--link PATH] [--trace]\n"
    "Prints the pseudo-terminal to open as the adapter's port, then serves it until interrupted.\n"
    "--link PATH also names it PATH (a symbolic link), a stable name for [Ports].\n"
    "--trace shows every byte in and out on standard error.\n";

volatile sig_atomic_t stop = 0;

// Shows every byte in and out on standard error, for finding out what a host expects.
class Traced : public fw::emu::AdapterEmulator {
 public:
  explicit Traced(std::unique_ptr<fw::emu::AdapterEmulator> inner) : inner_(std::move(inner)) {}
  void PowerOn() override {
    std::fputs("-- power on\n", stderr);
    inner_->PowerOn();
  }
  void Receive(std::span<const uint8_t> bytes, int baud, std::vector<uint8_t>& out) override {
    size_t before = out.size();
    inner_->Receive(bytes, baud, out);
    std::fprintf(stderr, "%6d <", baud);
    for (uint8_t b : bytes)
      std::fprintf(stderr, " %02X", b);
    std::fputs("\n       >", stderr);
    for (size_t i = before; i < out.size(); ++i)
      std::fprintf(stderr, " %02X", out[i]);
    std::fputs("\n", stderr);
  }

 private:
  std::unique_ptr<fw::emu::AdapterEmulator> inner_;
};

void Stop(int) {
  stop = 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string adapter, network, link;
  bool trace = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--trace") {
      trace = true;
      continue;
    }
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (i + 1 >= argc || (arg != "--adapter" && arg != "--network" && arg != "--link")) {
      std::fputs(kUsage, stderr);
      return 2;
    }
    (arg == "--adapter" ? adapter : arg == "--network" ? network : link) = argv[++i];
  }
  if ((adapter != "DS9097U" && adapter != "DS9097E") || network.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  fw::SimNetworkLoad load = fw::LoadSimNetwork(network);
  if (!load.network) {
    std::fprintf(stderr, "%s\n", load.error.c_str());
    return 1;
  }
  std::unique_ptr<fw::emu::AdapterEmulator> emulator = fw::emu::EmulatorFor(adapter, load.network);
  if (trace) emulator = std::make_unique<Traced>(std::move(emulator));
  std::string problem;
  auto pty = fw::emu::PtyAdapter::Start(std::move(emulator), problem);
  if (!pty) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 1;
  }
  if (!link.empty()) {
    ::unlink(link.c_str());
    if (::symlink(pty->Path().c_str(), link.c_str()) != 0) {
      std::fprintf(stderr, "%s: %s\n", link.c_str(), std::strerror(errno));
      return 1;
    }
  }
  std::printf("%s\n", pty->Path().c_str());
  std::fflush(stdout);
  signal(SIGINT, Stop);
  signal(SIGTERM, Stop);
  while (!stop)
    pause();
  pty->Unplug();
  if (!link.empty()) ::unlink(link.c_str());
  return 0;
}
