#pragma once
// The DS2480B serial 1-Wire line driver's command bytes and the decoding of its answers, as pure
// functions: the backend and the fuzzer use them, the emulator answers to the same bytes.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "net/OneWireBus.h"

namespace fw::ds2480 {

// Mode switches. In data mode a data byte 0xE3 is sent twice, once alone it switches to command mode.
inline constexpr uint8_t kDataMode = 0xE1;
inline constexpr uint8_t kCommandMode = 0xE3;
inline constexpr uint8_t kStopPulse = 0xF1;

// Communication commands (bit 7 and bit 0 set): function in bits 6-5, bit value or search on/off in
// bit 4, 1-Wire speed in bits 3-2, and the strong pull-up armed to follow in bit 1.
inline constexpr uint8_t kCommand = 0x81;
inline constexpr uint8_t kFunctionMask = 0x60;
inline constexpr uint8_t kFunctionBit = 0x00;
inline constexpr uint8_t kFunctionSearch = 0x20;
inline constexpr uint8_t kFunctionReset = 0x40;
inline constexpr uint8_t kFunctionPulse = 0x60;
inline constexpr uint8_t kBitOne = 0x10;
inline constexpr uint8_t kSearchOn = 0x10;
inline constexpr uint8_t kSpeedMask = 0x0C;
// Flexible speed: standard speed with the slew rate and timing that the configuration sets.
inline constexpr uint8_t kSpeedFlexible = 0x04;
inline constexpr uint8_t kSpeedPulse = 0x0C;
inline constexpr uint8_t kArmPullUp = 0x02;
inline constexpr uint8_t kTimingByte = kCommand | kFunctionReset;  // 0xC1, a reset at standard speed
inline constexpr uint8_t kReset = kTimingByte | kSpeedFlexible;
inline constexpr uint8_t kSearchAcceleratorOn = kCommand | kFunctionSearch | kSearchOn | kSpeedFlexible;
inline constexpr uint8_t kSearchAcceleratorOff = kCommand | kFunctionSearch | kSpeedFlexible;
inline constexpr uint8_t kPulse5V = kCommand | kFunctionPulse | kSpeedPulse;  // 0xED

// Configuration commands (bit 7 clear, bit 0 set): parameter in bits 6-4, value in bits 3-1. Parameter 0
// reads back the parameter named in bits 3-1.
inline constexpr uint8_t kConfig = 0x01;
inline constexpr uint8_t kParamMask = 0x70;
inline constexpr uint8_t kValueMask = 0x0E;
inline constexpr uint8_t kParamRead = 0x00;
inline constexpr uint8_t kParamSlew = 0x10;
inline constexpr uint8_t kParamPullUpTime = 0x30;
inline constexpr uint8_t kParamWrite1Low = 0x40;
inline constexpr uint8_t kParamSampleOffset = 0x50;
inline constexpr uint8_t kParamBaud = 0x70;
inline constexpr uint8_t kPullUpEndless = 0x0E;

// The chip starts at 9600 baud after power-on or a break, and takes the host's rate from the timing byte.
inline constexpr int kBaseBaud = 9600;
inline constexpr int kFastBaud = 115200;
// The baud-rate parameter's value bits for a rate (9600, 19200, 57600, 115200); nullopt for another rate.
std::optional<uint8_t> BaudValue(int baud);
// The rate of the value bits.
int BaudOfValue(uint8_t value);

constexpr uint8_t ConfigCommand(uint8_t param, uint8_t value) {
  return kConfig | param | value;
}
constexpr uint8_t BitCommand(bool bit, bool armPullUp = false) {
  return kCommand | kFunctionBit | kSpeedFlexible | (bit ? kBitOne : 0) | (armPullUp ? kArmPullUp : 0);
}

// The set-up after the timing byte: pull-down slew rate 1.37 V/us, write-1 low time 10 us, data sample
// offset 8 us, then a read of the baud rate and one read slot, whose answers prove a DS2480B listens.
inline constexpr std::array<uint8_t, 5> kSetup = {
    ConfigCommand(kParamSlew, 0x06), ConfigCommand(kParamWrite1Low, 0x04),
    ConfigCommand(kParamSampleOffset, 0x0A), ConfigCommand(kParamRead, kParamBaud >> 3), BitCommand(true)};

// A reset's answer: bits 7-6 set, the chip's version in bits 4-2, the presence in bits 1-0.
std::optional<ResetAnswer> DecodeReset(uint8_t reply);
// A single bit's answer echoes bits 7-2 of the command and carries the bit read in bits 1-0.
std::optional<bool> DecodeBit(uint8_t command, uint8_t reply);
// A configuration write is answered by the command with bit 0 clear.
bool ConfigAnswered(uint8_t command, uint8_t reply);
// Whether the answers to kSetup come from a DS2480B at 9600 baud.
bool SetupAnswered(std::span<const uint8_t, kSetup.size()> replies);
// A pulse ends with an answer whose top three bits are set.
bool PulseEnded(uint8_t reply);

// The search accelerator: per ROM bit a pair, the lower bit the discrepancy flag, the upper the path.
// Sent: the path to take at discrepancies. Answered: the discrepancies and the path taken.
std::array<uint8_t, 16> EncodeSearchPath(const std::array<uint8_t, 8>& wanted);
std::array<SearchTriplet, 64> DecodeSearchAnswer(std::span<const uint8_t, 16> reply);

}  // namespace fw::ds2480
