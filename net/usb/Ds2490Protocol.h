#pragma once
// The DS2490 USB 1-Wire bridge: its vendor requests, endpoints and command codes, and the decoding of its
// status packets and replies as pure functions; the backend and the fuzzer use them, the emulator answers
// to the same codes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "net/OneWireBus.h"

namespace fw::ds2490 {

inline constexpr uint16_t kVendorId = 0x04FA;
inline constexpr uint16_t kProductId = 0x2490;
inline constexpr int kInterface = 0;
// The alternate setting with 64-byte bulk packets and a status packet every millisecond.
inline constexpr int kAltSetting = 3;

inline constexpr uint8_t kStatusEndpoint = 0x81;   // EP1, interrupt in
inline constexpr uint8_t kDataOutEndpoint = 0x02;  // EP2, bulk out: bytes for the 1-Wire
inline constexpr uint8_t kDataInEndpoint = 0x83;   // EP3, bulk in: bytes read from the 1-Wire

// Every command is a vendor request to the device: the command type in bRequest, the command in wValue,
// its parameter in wIndex.
inline constexpr uint8_t kVendorOut = 0x40;
inline constexpr uint8_t kControlCommand = 0x00;
inline constexpr uint8_t kCommCommand = 0x01;
inline constexpr uint8_t kModeCommand = 0x02;

// Control commands.
inline constexpr uint16_t kResetDevice = 0x0000;
inline constexpr uint16_t kStartExecution = 0x0001;
inline constexpr uint16_t kResumeExecution = 0x0002;
inline constexpr uint16_t kHaltWhenIdle = 0x0003;
inline constexpr uint16_t kHaltWhenDone = 0x0004;
inline constexpr uint16_t kFlushCommands = 0x0007;
inline constexpr uint16_t kFlushDataIn = 0x0008;
inline constexpr uint16_t kFlushDataOut = 0x0009;

// Mode commands and the values this backend sets.
inline constexpr uint16_t kModePulseEnable = 0x0000;
inline constexpr uint16_t kModeSpeedChangeEnable = 0x0001;
inline constexpr uint16_t kModeSpeed = 0x0002;
inline constexpr uint16_t kModeStrongPullUpDuration = 0x0003;
inline constexpr uint16_t kPulseProgramming = 0x01;  // the pulse enable bits
inline constexpr uint16_t kPulseStrongPullUp = 0x02;
inline constexpr uint16_t kSpeedNormal = 0x00;
inline constexpr uint16_t kPullUpUntilHalted = 0x00;  // duration 0: held until execution is halted

// Communication commands (wValue), each with its own meaning of the flag bits below.
inline constexpr uint16_t kCommSetDuration = 0x0012;
inline constexpr uint16_t kCommBitIo = 0x0020;
inline constexpr uint16_t kCommPulse = 0x0030;
inline constexpr uint16_t kCommReset = 0x0042;
inline constexpr uint16_t kCommByteIo = 0x0052;
inline constexpr uint16_t kCommBlockIo = 0x0074;
inline constexpr uint16_t kCommSearchAccess = 0x00F4;
inline constexpr uint16_t kCommandMask = 0x00F6;

inline constexpr uint16_t kFlagImmediate = 0x0001;   // IM: run now rather than at the next start
inline constexpr uint16_t kFlagType = 0x0008;        // TYPE of set duration and pulse: the 12 V pulse
inline constexpr uint16_t kFlagBitOne = 0x0008;      // D of bit I/O: the bit written
inline constexpr uint16_t kFlagSearchMode = 0x0008;  // SM of search access: report ROMs found
inline constexpr uint16_t kFlagReset = 0x0100;       // RST: a 1-Wire reset first
inline constexpr uint16_t kFlagNoReply = 0x0200;     // ICP: keep the read data to itself
inline constexpr uint16_t kFlagNotify = 0x0400;      // NTF: a result register even without an error
inline constexpr uint16_t kFlagFlushOnError = 0x0800;
inline constexpr uint16_t kFlagStrongPullUp = 0x1000;   // SPU: the strong pull-up after the last bit
inline constexpr uint16_t kFlagDiscrepancies = 0x4000;  // RTS of search access: the discrepancies follow

inline constexpr uint8_t kSearchRom = 0xF0;
inline constexpr uint8_t kAlarmSearch = 0xEC;

// Enable flags (byte 0 of a status packet) and status flags (byte 8).
inline constexpr uint8_t kStrongPullUpEnabled = 0x01;
inline constexpr uint8_t kProgramPulseEnabled = 0x02;
inline constexpr uint8_t kSpeedChangeEnabled = 0x04;
inline constexpr uint8_t kStrongPullUpActive = 0x01;
inline constexpr uint8_t kHalted = 0x10;
inline constexpr uint8_t kIdle = 0x20;
// EP0F: a control request came while the chip's endpoint 0 FIFO was full and was dropped; only a reset of
// the chip clears it.
inline constexpr uint8_t kEndpoint0Full = 0x80;

// Result register bits (others flag failures of programming and page commands); 0xA5 alone is no result
// but the news that a device appeared on the 1-Wire.
inline constexpr uint8_t kDeviceDetected = 0xA5;
inline constexpr uint8_t kNoPresence = 0x01;
inline constexpr uint8_t kShort = 0x02;
inline constexpr uint8_t kAlarmPresence = 0x04;
inline constexpr uint8_t kEndOfSearch = 0x80;

// The FIFOs between the host and the 1-Wire.
inline constexpr size_t kFifoBytes = 128;
inline constexpr size_t kStatusBytes = 16;
inline constexpr size_t kMaxResults = 16;

// A status packet from EP1: 16 bytes of settings and state, then the result registers of the commands
// finished since the packet before.
struct Status {
  uint8_t enableFlags = 0;
  uint8_t speed = 0;
  uint8_t pullUpDuration = 0;
  uint8_t flags = 0;
  uint8_t commandBytes = 0;  // in the communication command buffer, not yet run
  uint8_t dataOutBytes = 0;  // waiting to go to the 1-Wire
  uint8_t dataInBytes = 0;   // read from the 1-Wire, waiting for the host
  uint8_t resultFlags = 0;   // the result registers' bits, or-ed

  // Nothing runs any more: idle, or holding an endless strong pull-up with no command left.
  bool Done() const { return commandBytes == 0 && ((flags & kIdle) || (flags & kStrongPullUpActive)); }
};

// Null for a packet that no DS2490 sends: too short or too long, an unknown speed, more bytes in a FIFO
// than it holds.
std::optional<Status> ParseStatus(std::span<const uint8_t> packet);

// What a reset's result flags say about the line.
ResetAnswer DecodeReset(uint8_t resultFlags);
// The result flags that are no answer to the command but a failure of it.
uint8_t ErrorFlags(uint16_t command, uint8_t resultFlags);

// The reply to a search access for one device: nothing when nobody answered; the ROM alone when it is the
// last device on this path; the ROM and, per ROM bit, whether the devices disagreed there, when more
// remain. Null for any other length.
inline constexpr size_t kRomBytes = 8;
inline constexpr size_t kSearchReplyBytes = 2 * kRomBytes;
std::optional<std::array<SearchTriplet, 64>> DecodeSearchReply(std::span<const uint8_t> reply);

}  // namespace fw::ds2490
