// The kernel master backend: the w1 messages it builds and reads, the [Ports] values that name a kernel
// master, and a kernel that refuses, garbles its replies, or loses the master in the middle of a cycle.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "net/PortOpener.h"
#include "net/TmexBusDriver.h"
#include "net/TmexConst.h"
#include "net/sim/SimSwitch.h"
#include "net/sim/SimThermometer.h"
#include "net/w1/KernelMasterOpening.h"
#include "tests/net/EmulatedAdapters.h"

namespace fw {
namespace {

using Replies = std::deque<std::vector<uint8_t>>;

TEST(W1Protocol, AMessageReadsBackAsItWasBuilt) {
  const std::vector<w1::CommandPart> commands{{w1::kCmdReset, {}}, {w1::kCmdTouch, {0xCC, 0xBE, 0xFF}}};
  const std::vector<w1::Message> messages{{w1::kMasterCmd, 0, w1::MasterId(7), w1::CommandData(commands)},
                                          {w1::kListMasters, 5, {}, {}}};
  const std::vector<uint8_t> bytes = w1::BuildConnectorMessage(42, 43, messages);
  ASSERT_EQ(bytes.size(),
            w1::kConnectorHeaderSize + 2 * w1::kMessageHeaderSize + 2 * w1::kCommandHeaderSize + 3);
  const std::optional<w1::ConnectorMessage> parsed = w1::ParseConnectorMessage(bytes);
  ASSERT_TRUE(parsed);
  EXPECT_EQ((std::array{parsed->idx, parsed->val, parsed->seq, parsed->ack}),
            (std::array<uint32_t, 4>{3, 1, 42, 43}));
  ASSERT_EQ(parsed->messages.size(), 2u);
  EXPECT_EQ(w1::MasterOf(parsed->messages[0]), 7u);
  EXPECT_EQ(parsed->messages[1].status, 5);
  const auto parts = w1::ParseCommands(parsed->messages[0].data);
  ASSERT_TRUE(parts && parts->size() == 2);
  EXPECT_EQ((*parts)[0].cmd, w1::kCmdReset);
  EXPECT_TRUE((*parts)[0].data.empty());
  EXPECT_EQ((*parts)[1].data, (std::vector<uint8_t>{0xCC, 0xBE, 0xFF}));
}

TEST(W1Protocol, MalformedRepliesAreRefused) {
  const std::vector<uint8_t> good = w1::BuildConnectorMessage(
      1, 2,
      std::vector<w1::Message>{
          {w1::kMasterCmd, 0, {}, w1::CommandData(std::vector<w1::CommandPart>{{4, {9}}})}});
  auto edited = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> bytes = good;
    bytes[at] = value;
    return bytes;
  };
  const size_t messageAt = w1::kConnectorHeaderSize, commandAt = messageAt + w1::kMessageHeaderSize;
  const std::vector<uint8_t> cases[] = {
      {},
      {good.begin(), good.begin() + 19},               // a cut connector header
      {good.begin(), good.end() - 1},                  // shorter than its length says
      edited(16, static_cast<uint8_t>(good[16] - 1)),  // a byte left over
      edited(messageAt + 2, 200),                      // a message running past the end
  };
  for (const auto& bytes : cases)
    EXPECT_FALSE(w1::ParseConnectorMessage(bytes)) << bytes.size();
  const auto parsed = w1::ParseConnectorMessage(edited(commandAt + 2, 9));  // a command running past
  ASSERT_TRUE(parsed);
  EXPECT_FALSE(w1::ParseCommands(parsed->messages[0].data));
  EXPECT_FALSE(w1::ParseRoms(std::vector<uint8_t>(12)));
  EXPECT_FALSE(w1::ParseMasterIds(std::vector<uint8_t>(6)));
  EXPECT_EQ(w1::ParseRoms(std::vector<uint8_t>(16))->size(), 2u);
}

TEST(KernelMasterPort, ValuesThatNameAKernelMaster) {
  struct Case {
    const char* value;
    bool names;
    std::optional<uint32_t> master;  // for a well-formed value
    bool wellFormed;
  };
  const Case cases[] = {
      {"w1", true, std::nullopt, true},
      {"w1:3", true, 3, true},
      {"w1:0", true, 0, true},
      {"w1:", true, std::nullopt, false},
      {"w1:x", true, std::nullopt, false},
      {"w1:-1", true, std::nullopt, false},
      {"w1:3x", true, std::nullopt, false},
      {"w1:99999999999", true, std::nullopt, false},
      {"w10", false, std::nullopt, false},
      {"/dev/w1", false, std::nullopt, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NamesKernelMaster(c.value), c.names) << c.value;
    if (!c.names) continue;
    std::string problem;
    const std::optional<KernelMasterPort> port = ParseKernelMasterPort(c.value, problem);
    EXPECT_EQ(port.has_value(), c.wellFormed) << c.value;
    if (port) {
      EXPECT_EQ(port->master, c.master) << c.value;
    }
    EXPECT_EQ(problem.empty(), c.wellFormed) << c.value << ": " << problem;
  }
  BusOpening opening = PortOpener().Open("w1:one", 5);
  EXPECT_FALSE(opening.bus);
  EXPECT_NE(opening.problem.find("w1:N for w1_bus_masterN"), std::string::npos) << opening.problem;
}

// One reply rewritten through the message layout: its first command edited.
std::vector<uint8_t> Rebuilt(const std::vector<uint8_t>& bytes,
                             const std::function<void(w1::CommandPart&)>& edit) {
  w1::ConnectorMessage reply = *w1::ParseConnectorMessage(bytes);
  std::vector<w1::CommandPart> parts = *w1::ParseCommands(reply.messages[0].data);
  edit(parts[0]);
  reply.messages[0].data = w1::CommandData(parts);
  return w1::BuildConnectorMessage(reply.seq, reply.ack, reply.messages);
}

class KernelW1Test : public ::testing::Test {
 protected:
  void SetUp() override {
    network->Add(std::make_unique<SimThermometer>("t", MakeRom(0x28, 1), TemperatureProfile::Constant{20}));
    handle = driver.TMExtendedStartSession(1, 5);
    ASSERT_GT(handle, 0) << driver.OpenProblem();
  }

  int16_t ReadFirstByte() {
    uint8_t block[3] = {0xCC, 0xBE, 0xFF};
    EXPECT_EQ(driver.TMTouchReset(handle), 1);
    int16_t result = driver.TMBlockStream(handle, block, 3);
    return result == 3 ? block[2] : result;
  }

  std::shared_ptr<SimNetwork> network = std::make_shared<SimNetwork>();
  LinkOpener* opener = new LinkOpener(Link::KernelW1, network);
  emu::FakeW1Connector& kernel = *opener->Kernel();
  TmexBusDriver driver{PortMap{{{"COM1", "w1"}}}, std::unique_ptr<BusOpener>(opener)};
  int32_t handle = 0;
};

TEST_F(KernelW1Test, TheKernelListsItsMasterUntilItIsRemoved) {
  EXPECT_EQ(KernelW1Bus::ListMasters(kernel), (std::vector<uint32_t>{emu::FakeW1Connector::kMaster}));
  kernel.RemoveMaster();
  EXPECT_EQ(KernelW1Bus::ListMasters(kernel), std::vector<uint32_t>{});
}

TEST_F(KernelW1Test, ARefusedCommandFailsOnlyThatCall) {
  EXPECT_EQ(ReadFirstByte(), 0x50);
  kernel.RefuseNextCommand(EIO);
  EXPECT_EQ(driver.TMTouchReset(handle), kErrGeneral);
  EXPECT_EQ(ReadFirstByte(), 0x50);
  TMState state;
  kernel.RefuseNextCommand(EINVAL);  // the kernel's search
  EXPECT_EQ(driver.TMNext(handle, state), kErrGeneral);
  EXPECT_EQ(driver.TMNext(handle, state), 1);
  EXPECT_EQ(driver.TMValidSession(handle), 1);
}

TEST_F(KernelW1Test, GarbledRepliesFailTheCallAndSilenceEndsTheSession) {
  struct Case {
    const char* what;
    std::function<void(Replies&)> tamper;
    int16_t result;
  };
  // A touch's replies: its data, then its status.
  const Case cases[] = {
      {"touch data missing",
       [](Replies& r) { r.front() = Rebuilt(r.front(), [](auto& part) { part.data.clear(); }); },
       kErrGeneral},
      {"status of another command",
       [](Replies& r) { r.back() = Rebuilt(r.back(), [](auto& part) { part.cmd = w1::kCmdRead; }); },
       kErrGeneral},
      {"replies to another request",
       [](Replies& r) {
         for (auto& bytes : r)
           bytes[8] ^= 0x55;
       },
       kErrSessionNotValid},
      {"noise",
       [](Replies& r) {
         for (auto& bytes : r)
           bytes.assign(bytes.size(), 0xA5);
       },
       kErrSessionNotValid},
  };
  for (const Case& c : cases) {
    const int16_t session = driver.TMExtendedStartSession(1, 5);
    ASSERT_GT(session, 0);
    kernel.TamperWithNextReplies(c.tamper);
    EXPECT_EQ(driver.TMTouchByte(session, 0xFF), c.result) << c.what;
    EXPECT_EQ(driver.TMValidSession(session), c.result == kErrGeneral ? 1 : 0) << c.what;
    EXPECT_EQ(driver.TMTouchByte(session, 0xFF), c.result == kErrGeneral ? 0xFF : kErrSessionNotValid)
        << c.what;
  }
}

TEST_F(KernelW1Test, AMasterRemovedMidCycleEndsTheSessionWithoutAnotherRequest) {
  TMState state;
  ASSERT_EQ(driver.TMFamilySearchSetup(handle, state, 0x28), 1);
  ASSERT_EQ(driver.TMNext(handle, state), 1);
  kernel.RemoveMaster();
  EXPECT_EQ(driver.TMAccess(handle, state), kErrSessionNotValid);
  const int requests = kernel.Requests();
  EXPECT_EQ(driver.TMValidSession(handle), 0);
  uint8_t block[2] = {0xBE, 0xFF};
  EXPECT_EQ(driver.TMBlockStream(handle, block, 2), kErrSessionNotValid);
  EXPECT_EQ(driver.TMNext(handle, state), kErrSessionNotValid);
  EXPECT_EQ(kernel.Requests(), requests);
  EXPECT_EQ(driver.TMEndSession(handle), 1);
  // A new session finds the kernel refusing the master it no longer has.
  const int16_t again = driver.TMExtendedStartSession(1, 5);
  ASSERT_GT(again, 0);
  EXPECT_EQ(driver.TMTouchReset(again), kErrSessionNotValid);
}

TEST_F(KernelW1Test, AStrongAccessSelectsItsDeviceWhereverTheKernelsSearchEnded) {
  // The kernel's search leaves the last device it found selected; each switch must answer after its own
  // access, with its sensed level, and neither may toggle.
  std::vector<SimSwitch*> switches;
  for (uint64_t serial : {1, 2, 3}) {
    switches.push_back(static_cast<SimSwitch*>(&network->Add(
        std::make_unique<SimSwitch>("s" + std::to_string(serial), MakeRom(0x05, serial), false))));
    switches.back()->inputHigh = serial != 2;
  }
  for (SimSwitch* sw : switches) {
    TMState state;
    TMRomWords words;
    std::copy(sw->Rom().begin(), sw->Rom().end(), words.begin());
    ASSERT_EQ(driver.TMRom(handle, state, words), 1);
    EXPECT_EQ(driver.TMStrongAccess(handle, state), 1) << sw->Name();
    EXPECT_EQ(driver.TMTouchByte(handle, 0xFF), sw->inputHigh ? 0xFF : 0x00) << sw->Name();
    EXPECT_FALSE(sw->output) << sw->Name();
  }
}

TEST_F(KernelW1Test, EachStepIsOneMessageSoTheKernelsOwnSearchCannotComeBetween) {
  // Between two messages the kernel's periodic search may run, which leaves the last device it found
  // selected: a read split over messages would get that device's scratchpad.
  network->Add(std::make_unique<SimThermometer>("u", MakeRom(0x28, 2), TemperatureProfile::Constant{20}, 40));
  kernel.SearchBeforeEachRequest();
  for (const auto& device : network->Devices()) {
    const auto& thermometer = static_cast<const SimThermometer&>(*device);
    TMState state;
    TMRomWords words;
    std::copy(thermometer.Rom().begin(), thermometer.Rom().end(), words.begin());
    ASSERT_EQ(driver.TMRom(handle, state, words), 1);
    ASSERT_EQ(driver.TMAccess(handle, state), 1) << thermometer.Name();
    uint8_t block[10] = {0xBE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    ASSERT_EQ(driver.TMBlockStream(handle, block, 10), 10);
    EXPECT_TRUE(std::equal(block + 1, block + 9, thermometer.Scratchpad().begin())) << thermometer.Name();
  }
}

TEST_F(KernelW1Test, ANewSearchAsksTheKernelAfresh) {
  TMState state;
  ASSERT_EQ(driver.TMNext(handle, state), 1);
  EXPECT_EQ(driver.TMNext(handle, state), 0);
  network->Add(std::make_unique<SimThermometer>("u", MakeRom(0x28, 2), TemperatureProfile::Constant{20}));
  int found = 0;
  while (driver.TMNext(handle, state) == 1)
    ++found;
  EXPECT_EQ(found, 2);
}

}  // namespace
}  // namespace fw
