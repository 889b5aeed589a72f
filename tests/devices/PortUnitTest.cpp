#include <gtest/gtest.h>

#include <vector>

#include "devices/PortRegistersSimulated.h"
#include "devices/PortUnit.h"

namespace fw {
namespace {

class RecordingSpeaker : public Speaker {
 public:
  explicit RecordingSpeaker(std::vector<uint32_t>& sounds) : sounds_(sounds) {}
  void Sound(uint32_t hz) override { sounds_.push_back(hz); }

 private:
  std::vector<uint32_t>& sounds_;
};

// The registers of an EPP parallel port as far as the relays care: the data register drives the data lines,
// status reads its own pins, and a write to the EPP address register strobes its byte onto the data lines.
class EppPortModel : public PortRegisters {
 public:
  static constexpr uint32_t kBase = 0x378;
  uint8_t dataLines = 0;
  int eppStrobes = 0;

  uint8_t ReadByte(uint32_t address) override {
    switch (address - kBase) {
      case 0:
        return dataLines;
      case 1:
        return 0x7F;  // status pins
      default:
        return 0xFF;
    }
  }
  void WriteByte(uint32_t address, uint8_t value) override {
    if (address == kBase) dataLines = value;
    if (address == kBase + 3) {
      dataLines = value;
      ++eppStrobes;
    }
  }
};

class Ports : public ::testing::Test {
 protected:
  Ports() {
    auto file = std::make_unique<SimulatedRegisters>();
    registers = file.get();
    io = std::make_unique<TSmallPort>(pump, std::move(file));
    io->SetOpened(true);
    ports.Reset();
  }

  FakeClockPump pump;
  SimulatedRegisters* registers;
  std::unique_ptr<TSmallPort> io;
  TPort ports;
};

TEST_F(Ports, ResetGivesTheThreeParallelPorts) {
  ports.Add("USER", 0x300, 8, false);
  ports.Reset();
  ASSERT_EQ(ports.Count(), 3);
  const struct {
    const char* name;
    int address;
  } builtIns[] = {{"LPT1", 888}, {"LPT2", 632}, {"LPT3", 956}};
  for (int i = 0; i < 3; ++i) {
    const TSensorInfo* port = ports.Items(i);
    EXPECT_EQ(port->Name, builtIns[i].name);
    EXPECT_EQ(port->Id, i);
    EXPECT_EQ(port->Params[prm::Address], builtIns[i].address);
    EXPECT_EQ(port->Params[prm::Width], 8);
    EXPECT_EQ(port->Params[prm::Inverted], 1);
    EXPECT_EQ(port->SerialText, "00000000000000FF");
    EXPECT_TRUE(port->Data.empty());
    EXPECT_EQ(DescriptionText(*port), "Parallel Port");
  }
  EXPECT_EQ(ports.Unique(), 3);
  EXPECT_EQ(ports.IndexOfAddress(632), 1);
  EXPECT_EQ(ports.IndexOfAddress(0x300), -1);
  EXPECT_EQ(ports.IndexOfName("  lpt3 "), 2);
}

TEST_F(Ports, AddRefusesTakenAddressesAndDeleteKeepsBuiltIns) {
  std::vector<std::string> added;
  ports.OnAddPort = [&](TObject*, TSensorInfo* port) { added.push_back(port->Name); };
  EXPECT_EQ(ports.Add("ANY", 888, 8, false), nullptr);
  TSensorInfo* user = ports.Add("USER", 0x300, 32, true);
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->Id, 3);
  EXPECT_EQ(user->Params[prm::Inverted], 1);
  EXPECT_EQ(DescriptionText(*user), "User I/O Port");
  EXPECT_EQ(added, std::vector<std::string>{"USER"});

  const struct {
    int position;
    bool removed;
  } deletes[] = {{-1, false}, {0, false}, {2, false}, {4, false}, {3, true}, {3, false}};
  for (const auto& d : deletes)
    EXPECT_EQ(ports.Delete(d.position), d.removed) << d.position;
  EXPECT_EQ(ports.Count(), 3);
  EXPECT_EQ(ports.Unique(), 4);
  EXPECT_EQ(ports.Add("NEXT", 0x310, 8, false)->Id, 4);
}

struct BitCase {
  const char* what;
  int address;
  int code;
  bool on;
  uint32_t before;  // the four registers from the address on, lowest first
  uint32_t after;
};

TEST_F(Ports, DrivingABitHonoursInversionAndWidth) {
  ports.Add("BYTE", 0x300, 8, false);
  ports.Add("WIDE", 0x310, 32, false);
  ports.Add("WIDE-INV", 0x320, 32, true);
  const BitCase cases[] = {
      {"inverted on clears", 888, 888002, true, 0xA5A5A5FF, 0xA5A5A5FB},
      {"inverted off sets", 888, 888002, false, 0xA5A5A500, 0xA5A5A504},
      {"plain on sets", 0x300, 0x300 * 1000 + 7, true, 0xFFFFFF00, 0xFFFFFF80},
      {"plain off clears", 0x300, 0x300 * 1000 + 0, false, 0x000000FF, 0x000000FE},
      {"bit 3 of LPT1", 888, 888003, false, 0, 0x08},
      {"8-bit port has no bit 8", 888, 888008, true, 0x12345678, 0x12345678},
      {"wide port, 32 bits", 0x310, 0x310 * 1000 + 20, true, 0, 0x00100000},
      {"wide port, bit modulo 32", 0x310, 0x310 * 1000 + 33, true, 0, 0x00000002},
      {"wide inverted", 0x320, 0x320 * 1000 + 31, true, 0xFFFFFFFF, 0x7FFFFFFF},
      {"unknown address: plain, 32 bits", 0x330, 0x330 * 1000 + 9, true, 0, 0x00000200},
      {"code below 1000 drives nothing", 0, 999, true, 0x01020304, 0x01020304},
      {"no action", 0, -1, true, 0x01020304, 0x01020304},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    registers->WriteLong(c.address, c.before);
    registers->WriteByte(c.address + 4, 0x5A);
    DrivePortBit(*io, ports, c.code, c.on);
    EXPECT_EQ(registers->ReadLong(c.address), c.after);
    EXPECT_EQ(registers->ReadByte(c.address + 4), 0x5A);
  }
}

TEST_F(Ports, AnEightBitPortIsDrivenThroughItsDataRegisterAlone) {
  auto model = std::make_unique<EppPortModel>();
  EppPortModel* epp = model.get();
  TSmallPort lpt(pump, std::move(model));
  lpt.SetOpened(true);
  epp->dataLines = 0xF0;
  DrivePortBit(lpt, ports, 888000, true);  // LPT1 is inverted: on clears
  DrivePortBit(lpt, ports, 888001, false);
  EXPECT_EQ(epp->dataLines, 0xF2);
  EXPECT_EQ(epp->eppStrobes, 0);
}

TEST_F(Ports, RegistersAreSilentUntilOpened) {
  auto file = std::make_unique<SimulatedRegisters>();
  SimulatedRegisters* raw = file.get();
  raw->WriteByte(0x378, 0x42);
  TSmallPort closed(pump, std::move(file));
  EXPECT_FALSE(closed.GetOpened());
  EXPECT_EQ(closed.ReadByte(0x378), 0);
  EXPECT_EQ(closed.ReadLong(0x378), 0u);
  closed.WriteByte(0x378, 0x99);
  closed.WriteLong(0x378, 0xFFFFFFFF);
  EXPECT_EQ(raw->ReadLong(0x378), 0x42u);

  closed.SetOpened(true);
  EXPECT_TRUE(closed.GetOpened());
  EXPECT_EQ(closed.ReadByte(0x378), 0x42);
  closed.WriteLong(0x378, 0x11223344);
  EXPECT_EQ(raw->ReadByte(0x379), 0x33);
  EXPECT_EQ(closed.ReadByte(0xFFFFF), 0);  // beyond the I/O space
}

TEST_F(Ports, TonesReachTheSpeaker) {
  std::vector<uint32_t> sounds;
  io->SetSpeaker(std::make_unique<RecordingSpeaker>(sounds));
  io->StartTone(1193);
  io->StopTone();
  io->StartTone(0);
  uint64_t before = pump.TickCount();
  io->Tone(440, 250);
  EXPECT_EQ(pump.TickCount() - before, 250u);
  EXPECT_EQ(sounds, (std::vector<uint32_t>{1000, 0, 0, 440, 0}));
}

}  // namespace
}  // namespace fw
