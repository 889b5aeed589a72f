#pragma once
// Large measurement logs for the benchmarks, as a station writes them: thermometers read in turn every ten
// seconds, their temperatures wandering slowly, so the file scans, sorts and compresses as real logs do.

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "base/DateTime.h"
#include "log/LogFormat.h"

namespace fw::bench {

// Writes at least `bytes` bytes of whole records to `path`, unless a file that large is already there.
inline void MakeStationLog(const std::string& path, uint64_t bytes, int sensors = 8) {
  if (std::filesystem::exists(path) && std::filesystem::file_size(path) >= bytes) return;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  const uint64_t records = (bytes - kLogHeaderSize) / 111 + 1;
  const TDateTime start = EncodeDate(2026, 1, 1);
  auto header = EncodeHeader({start, start, static_cast<int32_t>(records)});
  out.write(reinterpret_cast<const char*>(header.data()), header.size());
  std::mt19937 random(2026);
  std::array<int, 64> sixteenths{};
  for (int s = 0; s < sensors; ++s)
    sixteenths[s] = (15 + 2 * s) * 16;
  for (uint64_t i = 0; i < records; ++i) {
    const int s = static_cast<int>(i % static_cast<uint64_t>(sensors));
    sixteenths[s] += static_cast<int>(random() % 3) - 1;
    const int family = s % 2 ? 0x28 : 0x10;
    const uint16_t rom[8] = {
        static_cast<uint16_t>(family),  0x4A, static_cast<uint16_t>(0x10 + s), 0x03, 0x08, 0, 0,
        static_cast<uint16_t>(0x90 + s)};
    const int raw = family == 0x28 ? sixteenths[s] : sixteenths[s] / 8;
    const int16_t data[13] = {static_cast<int16_t>(raw & 0xFF),
                              static_cast<int16_t>(raw >> 8 & 0xFF),
                              75,
                              10,
                              255,
                              255,
                              static_cast<int16_t>(random() % 16),
                              16,
                              static_cast<int16_t>(random() % 256),
                              static_cast<int16_t>(random() % 2),
                              0,
                              0,
                              1};
    const double when = start + static_cast<double>(i / static_cast<uint64_t>(sensors)) * 10.0 / 86400.0;
    out << EncodeRecord(when, 0.0, rom, "Холодильник " + std::to_string(s + 1), data);
  }
  out.close();
  // On disk before anything is timed: the kernel's writeback would otherwise share the cores with it.
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace fw::bench
