// What only the DS1490 backend has: the DS2490's own search, its USB transfers failing in every way a
// real bus lets them (stalls, garbled status packets, an adapter pulled out), the identity check of its
// descriptors and the port values that name one.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>

#include "net/PortOpener.h"
#include "net/TmexBusDriver.h"
#include "net/TmexConst.h"
#include "net/sim/SimSwitch.h"
#include "net/sim/SimThermometer.h"
#include "net/usb/Ds2490Identity.h"
#include "net/usb/Ds2490Protocol.h"
#include "net/usb/UsbPortValue.h"
#include "tests/net/EmulatedAdapters.h"

namespace fw {
namespace {

using namespace ds2490;

// Passes every transfer on to the emulated chip, keeps the communication commands sent, and pulls the
// chip out just before the transfer numbered unplugAt.
class Tap : public UsbTransport {
 public:
  explicit Tap(std::shared_ptr<emu::Ds2490Emulator> chip) : chip_(std::move(chip)) {}

  UsbTransfer Control(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index,
                      std::span<uint8_t> data, int timeoutMs) override {
    Count();
    if (request == kCommCommand) commands.push_back(value & kCommandMask);
    return chip_->Control(requestType, request, value, index, data, timeoutMs);
  }
  UsbTransfer BulkOut(uint8_t endpoint, std::span<const uint8_t> data, int timeoutMs) override {
    Count();
    return chip_->BulkOut(endpoint, data, timeoutMs);
  }
  UsbTransfer BulkIn(uint8_t endpoint, std::span<uint8_t> data, int timeoutMs) override {
    Count();
    return chip_->BulkIn(endpoint, data, timeoutMs);
  }
  UsbTransfer InterruptIn(uint8_t endpoint, std::span<uint8_t> data, int timeoutMs) override {
    Count();
    return chip_->InterruptIn(endpoint, data, timeoutMs);
  }
  UsbStatus ClearHalt(uint8_t endpoint) override {
    Count();
    return chip_->ClearHalt(endpoint);
  }

  size_t transfers = 0;
  size_t unplugAt = SIZE_MAX;
  std::vector<uint16_t> commands;

 private:
  void Count() {
    if (transfers++ == unplugAt) chip_->Unplug();
  }
  std::shared_ptr<emu::Ds2490Emulator> chip_;
};

class TapOpener : public BusOpener {
 public:
  explicit TapOpener(std::shared_ptr<Tap> tap) : tap_(std::move(tap)) {}
  BusOpening Open(const std::string& /*portValue*/, int16_t /*portType*/) override {
    return OpenDs2490(tap_);
  }

 private:
  std::shared_ptr<Tap> tap_;
};

const std::tuple<int16_t, int16_t, uint8_t> kFirstByteRead{1, 3, 0x50};

// One station on the emulated DS1490: three thermometers, one of them parasite-powered. `before` sees the
// chip as the session finds it.
struct Station {
  explicit Station(const std::function<void(emu::Ds2490Emulator&)>& before = {}) {
    for (uint64_t serial = 1; serial <= 3; ++serial) {
      auto& device = static_cast<SimThermometer&>(network->Add(std::make_unique<SimThermometer>(
          "t" + std::to_string(serial), MakeRom(0x28, serial), TemperatureProfile::Constant{21.5})));
      device.parasite = serial == 2;
    }
    if (before) before(*chip);
    handle = driver.TMExtendedStartSession(1, 6);
  }

  // Reset, Skip ROM, Read Scratchpad: the results of both calls and the first byte read, the low byte of
  // the power-on 85 degrees.
  std::tuple<int16_t, int16_t, uint8_t> ReadFirstByte() {
    uint8_t block[3] = {0xCC, 0xBE, 0xFF};
    const int16_t reset = driver.TMTouchReset(handle);
    const int16_t read = driver.TMBlockStream(handle, block, 3);
    return {reset, read, block[2]};
  }

  // What a measuring cycle asks of the adapter: a conversion under the strong pull-up, the search, and
  // every scratchpad; each call's result.
  std::vector<int> Cycle() {
    std::vector<int> results{driver.TMTouchReset(handle), driver.TMTouchByte(handle, 0xCC),
                             driver.TMOneWireLevel(handle, 0, 1, 2), driver.TMTouchByte(handle, 0x44),
                             driver.TMOneWireLevel(handle, 0, 0, 0)};
    TMState state;
    for (int found = 0; found < 10; ++found) {
      results.push_back(driver.TMNext(handle, state));
      if (results.back() != 1) break;
      results.push_back(driver.TMAccess(handle, state));
      uint8_t block[10] = {0xBE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
      results.push_back(driver.TMBlockStream(handle, block, 10));
    }
    return results;
  }

  std::shared_ptr<SimNetwork> network = std::make_shared<SimNetwork>();
  std::shared_ptr<emu::Ds2490Emulator> chip = std::make_shared<emu::Ds2490Emulator>(network);
  std::shared_ptr<Tap> tap = std::make_shared<Tap>(chip);
  TmexBusDriver driver{PortMap{}, std::make_unique<TapOpener>(tap)};
  int32_t handle = 0;
};

TEST(Ds2490Adapter, EachSearchStepIsOneSearchAccessOfTheChip) {
  Station station;
  ASSERT_GT(station.handle, 0) << station.driver.OpenProblem();
  station.tap->commands.clear();
  TMState state;
  int found = 0;
  while (station.driver.TMNext(station.handle, state) == 1)
    ++found;
  EXPECT_EQ(found, 3);
  EXPECT_EQ(std::count(station.tap->commands.begin(), station.tap->commands.end(), kCommSearchAccess), 3);
  EXPECT_EQ(std::count(station.tap->commands.begin(), station.tap->commands.end(), kCommBitIo), 0);
}

// The ROMs a whole search finds through the emulated DS1490, in the order found.
std::vector<RomBytes> SearchAll(const std::shared_ptr<SimNetwork>& network) {
  TmexBusDriver driver{PortMap{}, std::make_unique<LinkOpener>(Link::DS1490, network)};
  const int32_t handle = driver.TMExtendedStartSession(1, 6);
  std::vector<RomBytes> found;
  TMState state;
  while (handle > 0 && driver.TMNext(handle, state) == 1)
    found.push_back(state.rom);
  return found;
}

std::shared_ptr<SimNetwork> NetworkOf(const std::vector<RomBytes>& roms) {
  auto network = std::make_shared<SimNetwork>();
  for (const RomBytes& rom : roms) {
    const std::string name = "d" + std::to_string(network->Devices().size());
    if (rom[0] == 0x05)
      network->Add(std::make_unique<SimSwitch>(name, rom));
    else if (rom[0] == 0x10 || rom[0] == 0x28)
      network->Add(std::make_unique<SimThermometer>(name, rom, TemperatureProfile::Constant{20}));
    else
      network->Add(std::make_unique<SimDevice>(name, rom));
  }
  return network;
}

TEST(Ds2490Adapter, ASearchFindsEveryDeviceUpToTheLast) {
  // The chip sends the ROM of the last device on the path alone, with no discrepancy flags after it. The
  // search order goes by the ROM's bits from the lowest: the DS18S20 (0x10), the DS18B20 (0x28), the
  // DS9490R's ID chip (0x81), the DS2405 (0x05).
  const RomBytes ds18s20 = MakeRom(0x10, 2), ds18b20 = MakeRom(0x28, 1), sw = MakeRom(0x05, 3),
                 idChip = MakeRom(0x81, 4);
  const struct {
    const char* what;
    std::vector<RomBytes> network, found;
  } cases[] = {
      {"one device", {ds18b20}, {ds18b20}},
      {"a switch last", {sw, ds18b20}, {ds18b20, sw}},
      {"the adapter's ID chip before a switch",
       {sw, idChip, ds18b20, ds18s20},
       {ds18s20, ds18b20, idChip, sw}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SearchAll(NetworkOf(c.network)), c.found) << c.what;
}

TEST(Ds2490Adapter, AStrongAccessReachesTheLastDevice) {
  auto network = NetworkOf({MakeRom(0x28, 1), MakeRom(0x05, 3)});
  TmexBusDriver driver{PortMap{}, std::make_unique<LinkOpener>(Link::DS1490, network)};
  const int32_t handle = driver.TMExtendedStartSession(1, 6);
  ASSERT_GT(handle, 0) << driver.OpenProblem();
  TMState state;
  TMRomWords words;
  std::copy(network->Devices()[1]->Rom().begin(), network->Devices()[1]->Rom().end(), words.begin());
  ASSERT_EQ(driver.TMRom(handle, state, words), 1);
  EXPECT_EQ(driver.TMStrongAccess(handle, state), 1);
  EXPECT_EQ(driver.TMTouchByte(handle, 0xFF), 0xFF);  // the switch's pin, off and pulled high
}

// The bytes the chip has for the host after one search access for up to `limit` devices from the first
// path, and whether it reported the search ending early.
std::pair<size_t, bool> SearchAccess(emu::Ds2490Emulator& chip, int limit) {
  const std::array<uint8_t, 8> path{};
  chip.BulkOut(kDataOutEndpoint, path, 0);
  chip.Control(kVendorOut, kCommCommand,
               kCommSearchAccess | kFlagImmediate | kFlagSearchMode | kFlagReset | kFlagDiscrepancies,
               static_cast<uint16_t>(limit << 8 | kSearchRom), {}, 0);
  std::array<uint8_t, kStatusBytes + kMaxResults> packet{};
  std::optional<Status> status;
  bool endedEarly = false;
  for (int poll = 0; poll < 3; ++poll) {
    status = ParseStatus(std::span(packet).first(chip.InterruptIn(kStatusEndpoint, packet, 0).count));
    endedEarly = endedEarly || (status->resultFlags & kEndOfSearch);
  }
  return {status->dataInBytes, endedEarly};
}

TEST(Ds2490Emulator, TheDiscrepancyFlagsComeOnceAndOnlyWhileDevicesRemain) {
  const std::pair<size_t, bool> bytesForLimit[] = {{16, false}, {24, false}, {24, false}, {24, true}};
  for (int limit = 1; limit <= 4; ++limit) {
    emu::Ds2490Emulator chip(NetworkOf({MakeRom(0x28, 1), MakeRom(0x28, 2), MakeRom(0x28, 3)}));
    EXPECT_EQ(SearchAccess(chip, limit), bytesForLimit[limit - 1]) << "limit " << limit;
  }
}

TEST(Ds2490Adapter, AnIdlePacketBeforeTheBytesAreCountedIsWaitedOut) {
  Station station;
  ASSERT_GT(station.handle, 0);
  station.chip->CountDataLate();
  EXPECT_EQ(station.ReadFirstByte(), kFirstByteRead);
}

TEST(Ds2490Adapter, AStrongPullUpSlowToLetGoIsWaitedForAWhile) {
  for (int packets : {1, Ds2490Bus::kPullUpEndPolls - 1, Ds2490Bus::kPullUpEndPolls}) {
    Station station;
    ASSERT_GT(station.handle, 0);
    station.chip->HoldPullUpAfterHalt(packets);
    EXPECT_EQ(station.driver.TMOneWireLevel(station.handle, 0, 1, 2), 1);
    EXPECT_EQ(station.driver.TMTouchByte(station.handle, 0x44), 0x44);
    const int16_t ended = station.driver.TMOneWireLevel(station.handle, 0, 0, 0);
    EXPECT_EQ(ended, packets < Ds2490Bus::kPullUpEndPolls ? 0 : kErrGeneral) << packets;
    EXPECT_EQ(station.ReadFirstByte(), kFirstByteRead) << packets;
  }
}

TEST(Ds2490Adapter, WhatAProgramBeforeLeftIsClearedAtOpen) {
  const std::function<void(emu::Ds2490Emulator&)> leftovers[] = {
      [](auto& chip) { chip.Stall(kStatusEndpoint); },
      [](auto& chip) { chip.Stall(kDataOutEndpoint); },
      [](auto& chip) { chip.Stall(kDataInEndpoint); },
      [](auto& chip) { chip.OverflowEndpoint0(); },
  };
  for (size_t i = 0; i < std::size(leftovers); ++i) {
    Station station(leftovers[i]);
    ASSERT_GT(station.handle, 0) << i << ": " << station.driver.OpenProblem();
    EXPECT_EQ(station.ReadFirstByte(), kFirstByteRead) << i;
  }
}

TEST(Ds2490Adapter, ARequestTheChipDroppedFailsOneCallAndTheChipIsResetBackInStep) {
  Station station;
  ASSERT_GT(station.handle, 0);
  station.chip->OverflowEndpoint0();
  EXPECT_EQ(station.driver.TMTouchReset(station.handle), kErrGeneral);
  EXPECT_EQ(station.driver.TMValidSession(station.handle), 1);
  EXPECT_EQ(station.ReadFirstByte(), kFirstByteRead);
}

TEST(Ds2490Adapter, PullingItOutAtAnyTransferOfACycleEndsTheSession) {
  Station clean;
  ASSERT_GT(clean.handle, 0) << clean.driver.OpenProblem();
  const size_t opened = clean.tap->transfers;
  EXPECT_EQ(clean.Cycle(), (std::vector<int>{1, 0xCC, 1, 0x44, 0, 1, 1, 10, 1, 1, 10, 1, 1, 10, 0}));
  const size_t cycle = clean.tap->transfers - opened;
  for (size_t at = 0; at < cycle; ++at) {
    Station station;
    ASSERT_GT(station.handle, 0);
    station.tap->unplugAt = station.tap->transfers + at;
    const std::vector<int> ended = station.Cycle();
    EXPECT_NE(std::find(ended.begin(), ended.end(), kErrSessionNotValid), ended.end()) << "transfer " << at;
    EXPECT_EQ(station.driver.TMValidSession(station.handle), 0) << "transfer " << at;
  }
}

TEST(Ds2490Adapter, AStallOnAnyEndpointFailsOneCallAndTheChipIsBackInStep) {
  for (uint8_t endpoint : {uint8_t{0}, kStatusEndpoint, kDataOutEndpoint, kDataInEndpoint}) {
    Station station;
    ASSERT_GT(station.handle, 0);
    EXPECT_EQ(station.ReadFirstByte(), kFirstByteRead);
    station.chip->Stall(endpoint);
    const auto [reset, read, byte] = station.ReadFirstByte();
    EXPECT_EQ((reset == kErrGeneral) + (read == kErrGeneral), 1) << int{endpoint};
    EXPECT_EQ(station.driver.TMValidSession(station.handle), 1);
    EXPECT_EQ(station.ReadFirstByte(), kFirstByteRead) << int{endpoint};
  }
}

TEST(Ds2490Adapter, AGarbledStatusPacketFailsOneCallAndTheChipIsBackInStep) {
  auto packet = [](size_t size, size_t at = 0, uint8_t value = 0) {
    std::vector<uint8_t> bytes(size, 0);
    bytes[8] = kIdle;
    bytes[at] = value;
    return bytes;
  };
  const std::vector<uint8_t> cases[] = {
      {0x01, 0x00, 0x00, 0x20},                      // cut short
      packet(kStatusBytes, 1, 7),                    // a speed no DS2490 has
      packet(kStatusBytes, 13, 200),                 // more bytes read than its FIFO holds
      packet(kStatusBytes + kMaxResults + 1),        // longer than any packet
      packet(kStatusBytes + 1, kStatusBytes, 0x20),  // a CRC error in the result registers
  };
  for (const std::vector<uint8_t>& garbled : cases) {
    Station station;
    ASSERT_GT(station.handle, 0);
    station.chip->QueueStatusPacket(garbled);
    EXPECT_EQ(station.driver.TMTouchReset(station.handle), kErrGeneral) << garbled.size();
    EXPECT_EQ(station.driver.TMTouchReset(station.handle), 1);
    EXPECT_EQ(station.ReadFirstByte(), kFirstByteRead);
  }
}

TEST(Ds2490Adapter, AChipThatDoesNotTakeItsSetUpIsNoDs2490) {
  Station station;
  ASSERT_GT(station.handle, 0);
  std::vector<uint8_t> unchanged(kStatusBytes, 0);
  unchanged[8] = kIdle;
  unchanged[2] = 0x20;  // the power-on pull-up duration, the strong pull-up not enabled
  station.chip->QueueStatusPacket(unchanged);
  EXPECT_EQ(station.driver.TMExtendedStartSession(1, 6), 0);
  EXPECT_NE(station.driver.OpenProblem().find("the emulated DS2490 does not answer"), std::string::npos);
}

TEST(Ds2490Identity, OnlyMaximsNumbersWithTheThreeEndpointsAreADs2490) {
  const UsbEndpointFacts all[] = {{0x81, 3}, {0x02, 2}, {0x83, 2}};
  const UsbEndpointFacts bulkStatus[] = {{0x81, 2}, {0x02, 2}, {0x83, 2}};
  const UsbEndpointFacts noDataIn[] = {{0x81, 3}, {0x02, 2}};
  const struct {
    uint16_t vendor, product;
    std::span<const UsbEndpointFacts> endpoints;
    std::string problem;
  } cases[] = {
      {0x04FA, 0x2490, all, ""},
      {0x0403, 0x6001, all, "the device 0403:6001 is no DS2490 (04fa:2490)"},
      {0x04FA, 0x2480, all, "the device 04fa:2480 is no DS2490 (04fa:2490)"},
      {0x04FA, 0x2490, bulkStatus, "the device 04fa:2490 lacks the DS2490's endpoint 0x81: not a DS2490"},
      {0x04FA, 0x2490, noDataIn, "the device 04fa:2490 lacks the DS2490's endpoint 0x83: not a DS2490"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Ds2490IdentityProblem(c.vendor, c.product, c.endpoints), c.problem);
}

TEST(UsbPortValue, TheNthAdapterOrAPhysicalPort) {
  const struct {
    const char* text;
    std::optional<UsbPortValue> parsed;
  } cases[] = {
      {"usb:1", UsbPortValue{1, 0, {}}},
      {"usb:12", UsbPortValue{12, 0, {}}},
      {"usb:3-1", UsbPortValue{0, 3, {1}}},
      {"usb:1-4.2.7", UsbPortValue{0, 1, {4, 2, 7}}},
      {"usb:0", std::nullopt},
      {"usb:", std::nullopt},
      {"usb:x", std::nullopt},
      {"usb:1-", std::nullopt},
      {"usb:1-2.", std::nullopt},
      {"usb:-2", std::nullopt},
      {"usb:1-1.1.1.1.1.1.1.1", std::nullopt},
      {"usb:256-1", std::nullopt},
      {"usb:1 ", std::nullopt},
      {"USB1", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<UsbPortValue> parsed = ParseUsbPortValue(c.text);
    ASSERT_EQ(parsed.has_value(), c.parsed.has_value()) << c.text;
    if (!parsed) continue;
    EXPECT_EQ(parsed->index, c.parsed->index) << c.text;
    EXPECT_EQ(parsed->bus, c.parsed->bus) << c.text;
    EXPECT_EQ(parsed->ports, c.parsed->ports) << c.text;
  }
  EXPECT_EQ(PortOpener().Open("usb:one", 6).problem, "'usb:one' names no USB adapter: usb:N or usb:BUS-PORT");
}

}  // namespace
}  // namespace fw
