#pragma once
// The list files of the three device banks: records of 104 bytes, no header, little-endian, names in
// Windows-1251 (length byte plus 30 bytes).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

inline constexpr size_t kListRecordSize = 104;
inline constexpr size_t kListNameChars = 30;

// The names of a station's three lists in its data folder.
inline constexpr const char* kThermometerListFile = "temp_lst.dat";
inline constexpr const char* kSwitchListFile = "Sw_lst.dat";
inline constexpr const char* kPortListFile = "Port_lst.dat";

struct DeviceListRecord {
  std::array<uint16_t, 8> Rom{};
  std::array<int32_t, 11> Params{};
  std::string Name;  // UTF-8
  bool Enabled = false;
  double Correction = 0.0;
};

// A name longer than 30 characters keeps its first 30; characters without a Windows-1251 form become '?'.
std::array<uint8_t, kListRecordSize> EncodeListRecord(const DeviceListRecord& record);
// nullopt for a damaged record (a correction that is not a number).
std::optional<DeviceListRecord> DecodeListRecord(std::span<const uint8_t, kListRecordSize> bytes);

struct DeviceListContent {
  std::vector<DeviceListRecord> Records;
  // Records left out: undecodable ones and a partial record at the end.
  int Damaged = 0;
};

// The whole records of a list file's bytes, damaged ones left out.
DeviceListContent ParseDeviceList(std::string_view content);
// The same for a file; nullopt when the file cannot be read.
std::optional<DeviceListContent> ReadDeviceList(const std::string& path);

// True when every ROM word is a byte and the last one is the 1-Wire CRC-8 of the seven before it.
bool RomCrcMatches(std::span<const uint16_t, 8> rom);
// Replaces the file as a whole (a failed save keeps the old one); false when it cannot be written.
bool WriteDeviceList(const std::string& path, std::span<const DeviceListRecord> records);

}  // namespace fw
