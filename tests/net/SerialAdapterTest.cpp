// The serial adapter backends against what can be on a tty: an emulated adapter that glitches or is
// unplugged, and things that are no adapter at all; and the tty's own failures.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>

#include "net/DSSession.h"
#include "net/PortOpener.h"
#include "net/TmexBusDriver.h"
#include "net/serial/Ds2480Bus.h"
#include "net/serial/TtyLine.h"
#include "net/sim/SimThermometer.h"
#include "tests/net/EmulatedAdapters.h"
#include "tests/support/ScratchFolder.h"

namespace fw {
namespace {

// A tty whose other end is no adapter.
class NotAnAdapter : public emu::AdapterEmulator {
 public:
  enum Kind { Silent, Garbage, Loopback };
  explicit NotAnAdapter(Kind kind) : kind_(kind) {}
  void PowerOn() override {}
  void Receive(std::span<const uint8_t> bytes, int /*baud*/, std::vector<uint8_t>& out) override {
    if (kind_ == Loopback) out.insert(out.end(), bytes.begin(), bytes.end());
    if (kind_ == Garbage)  // a GPS receiver, say, talking on its own
      for (char c : std::string_view("$GPGGA,123519,4807.038,N*47\r\n"))
        out.push_back(static_cast<uint8_t>(c));
  }

 private:
  Kind kind_;
};

// An adapter that loses the answers to one exchange, or sends a stray byte after them, as a glitch on the
// line would.
class Glitching : public emu::AdapterEmulator {
 public:
  explicit Glitching(std::unique_ptr<emu::AdapterEmulator> inner) : inner_(std::move(inner)) {}
  void PowerOn() override { inner_->PowerOn(); }
  void Receive(std::span<const uint8_t> bytes, int baud, std::vector<uint8_t>& out) override {
    size_t before = out.size();
    inner_->Receive(bytes, baud, out);
    if (dropNext.exchange(false)) out.resize(before);
    if (strayNext.exchange(false)) out.push_back(0xFF);
  }
  std::atomic<bool> dropNext = false;
  std::atomic<bool> strayNext = false;

 private:
  std::unique_ptr<emu::AdapterEmulator> inner_;
};

struct Opened {
  int32_t error = 0;
  std::string problem;
};

// Opens a session on the tty as the station would, with COM1 mapped to it.
Opened OpenSession(const std::string& path, TDriver adapter) {
  TmexBusDriver driver(PortMap(std::map<std::string, std::string>{{"COM1", path}}),
                       std::make_unique<PortOpener>());
  TDSSession session(driver);
  Opened opened;
  session.OnError = [&](TObject*, TSensorInfo*, int32_t err, const std::string&) { opened.error = err; };
  session.SetPortType(adapter);
  session.SetPortNum(1);
  session.SetActive(true);
  opened.problem = driver.OpenProblem();
  return opened;
}

TEST(SerialAdapter, ATtyThatIsNoAdapterIsNeverAnEmptyNetwork) {
  struct Case {
    NotAnAdapter::Kind kind;
    TDriver adapter;
    int32_t error;
    const char* problem;
  };
  const Case cases[] = {
      {NotAnAdapter::Silent, drvDS9097U, -250, "adapter not found: no DS9097U (DS2480B) answers"},
      {NotAnAdapter::Garbage, drvDS9097U, -250, "adapter not found: no DS9097U (DS2480B) answers"},
      {NotAnAdapter::Loopback, drvDS9097U, -250, "adapter not found: no DS9097U (DS2480B) answers"},
      {NotAnAdapter::Silent, drvDS9097E, -250, "adapter not found: no DS9097E answers"},
      {NotAnAdapter::Garbage, drvDS9097E, -250, "adapter not found: no DS9097E answers"},
      // A loopback echoes as a passive adapter with nothing on its line does: no network.
      {NotAnAdapter::Loopback, drvDS9097E, -310, ""},
  };
  for (const Case& c : cases) {
    auto tty = StartPty(std::make_unique<NotAnAdapter>(c.kind));
    ASSERT_TRUE(tty);
    Opened opened = OpenSession(tty->Path(), c.adapter);
    EXPECT_EQ(opened.error, c.error) << c.kind << " " << c.adapter;
    EXPECT_NE(opened.problem.find(c.problem), std::string::npos) << opened.problem;
  }
}

class SerialAdapterLinkTest : public ::testing::TestWithParam<Link> {
 protected:
  void SetUp() override {
    network->Add(std::make_unique<SimThermometer>("t", MakeRom(0x28, 1), TemperatureProfile::Constant{20}));
    auto glitching = std::make_unique<Glitching>(EmulatorOf(GetParam(), network));
    glitch = glitching.get();
    adapter = StartPty(std::move(glitching));
    ASSERT_TRUE(adapter);
    driver = std::make_unique<TmexBusDriver>(
        PortMap(std::map<std::string, std::string>{{"COM1", adapter->Path()}}),
        std::make_unique<PortOpener>());
    handle = driver->TMExtendedStartSession(1, PortTypeOf(GetParam()));
    ASSERT_GT(handle, 0) << driver->OpenProblem();
  }

  std::shared_ptr<SimNetwork> network = std::make_shared<SimNetwork>();
  Glitching* glitch = nullptr;
  std::unique_ptr<emu::PtyAdapter> adapter;
  std::unique_ptr<TmexBusDriver> driver;
  int32_t handle = 0;
};

TEST_P(SerialAdapterLinkTest, ALostAnswerFailsTheCallOnceAndTheAdapterIsBackInStep) {
  // Skip ROM, Read Scratchpad, the first scratchpad byte: the low byte of the power-on 85 degrees.
  auto readFirstByte = [this](bool glitched) {
    uint8_t block[3] = {0xCC, 0xBE, 0xFF};
    EXPECT_EQ(driver->TMTouchReset(handle), 1);
    glitch->dropNext = glitched;
    int16_t result = driver->TMBlockStream(handle, block, 3);
    return std::pair{result, block[2]};
  };
  EXPECT_EQ(readFirstByte(false), (std::pair<int16_t, uint8_t>{3, 0x50}));
  EXPECT_EQ(readFirstByte(true).first, kErrGeneral);
  EXPECT_EQ(driver->TMValidSession(handle), 1);
  EXPECT_EQ(readFirstByte(false), (std::pair<int16_t, uint8_t>{3, 0x50}));
  glitch->dropNext = true;
  EXPECT_EQ(driver->TMTouchReset(handle), kErrGeneral);
  EXPECT_EQ(driver->TMTouchReset(handle), 1);
}

TEST_P(SerialAdapterLinkTest, AStrayByteShiftsNoAnswerAfterIt) {
  glitch->strayNext = true;
  ASSERT_EQ(driver->TMTouchReset(handle), 1);
  for (int read = 0; read < 2; ++read) {
    uint8_t block[3] = {0xCC, 0xBE, 0xFF};
    ASSERT_EQ(driver->TMTouchReset(handle), 1);
    EXPECT_EQ(driver->TMBlockStream(handle, block, 3), 3);
    EXPECT_EQ(block[2], 0x50);  // the low byte of the power-on 85 degrees
  }
}

TEST_P(SerialAdapterLinkTest, AnUnpluggedAdapterEndsTheSession) {
  TMState state;
  ASSERT_EQ(driver->TMFamilySearchSetup(handle, state, 0x28), 1);
  ASSERT_EQ(driver->TMNext(handle, state), 1);
  adapter->Unplug();
  EXPECT_EQ(driver->TMAccess(handle, state), kErrSessionNotValid);
  EXPECT_EQ(driver->TMValidSession(handle), 0);
  uint8_t block[2] = {0xBE, 0xFF};
  EXPECT_EQ(driver->TMBlockStream(handle, block, 2), kErrSessionNotValid);
  EXPECT_EQ(driver->TMNext(handle, state), kErrSessionNotValid);
  EXPECT_EQ(driver->TMEndSession(handle), 1);
}

INSTANTIATE_TEST_SUITE_P(Adapters, SerialAdapterLinkTest, ::testing::Values(Link::DS9097U, Link::DS9097E),
                         LinkName);

// Notes the rate of the bytes the host sends, and can lose every answer sent while the host listens at a
// fast rate, as a converter that cannot follow the DS2480B there would.
class RateWatch : public emu::AdapterEmulator {
 public:
  explicit RateWatch(std::unique_ptr<emu::AdapterEmulator> inner) : inner_(std::move(inner)) {}
  void PowerOn() override { inner_->PowerOn(); }
  void Receive(std::span<const uint8_t> bytes, int baud, std::vector<uint8_t>& out) override {
    lastBaud = baud;
    fastest = std::max(fastest.load(), baud);
    const size_t before = out.size();
    inner_->Receive(bytes, baud, out);
    if (slowConverter && baud > 9600) out.resize(before);
  }
  std::atomic<int> lastBaud = 0, fastest = 0;
  bool slowConverter = false;

 private:
  std::unique_ptr<emu::AdapterEmulator> inner_;
};

TEST(Ds2480Link, RunsAtTheRateAskedForOrFallsBackTo9600WithANotice) {
  struct Case {
    const char* what;
    int wanted;
    bool slowConverter;
    int rate;
    bool notice;
  };
  const Case cases[] = {{"the default", 115200, false, 115200, false},
                        {"a long cable", 9600, false, 9600, false},
                        {"a converter that cannot follow", 115200, true, 9600, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto network = std::make_shared<SimNetwork>();
    network->Add(std::make_unique<SimThermometer>("t", MakeRom(0x28, 1), TemperatureProfile::Constant{20}));
    auto watch = std::make_unique<RateWatch>(emu::EmulatorFor("DS9097U", network));
    RateWatch& rates = *watch;
    rates.slowConverter = c.slowConverter;
    auto pty = StartPty(std::move(watch));
    ASSERT_TRUE(pty);
    BusOpening opening = OpenSerialAdapter(pty->Path(), 5, c.wanted);
    ASSERT_TRUE(opening.bus) << opening.problem;
    EXPECT_EQ(opening.bus->Reset(), ResetAnswer::Presence);
    EXPECT_EQ(rates.lastBaud, c.rate);
    EXPECT_EQ(rates.fastest, c.wanted);
    EXPECT_EQ(!opening.notice.empty(), c.notice) << opening.notice;
    EXPECT_EQ(static_cast<Ds2480Bus&>(*opening.bus).Baud(), c.rate);
  }
}

TEST(TtyLine, OpensOnlyATtyAndOnlyOnce) {
  test::ScratchFolder scratch;
  std::string problem;
  EXPECT_FALSE(TtyLine::Open((scratch.path / "ttyUSB9").string(), problem));
  EXPECT_NE(problem.find("does not exist"), std::string::npos) << problem;
  const std::string file = (scratch.path / "plain").string();
  std::ofstream(file) << "x";
  EXPECT_FALSE(TtyLine::Open(file, problem));
  EXPECT_NE(problem.find("is not a serial device"), std::string::npos) << problem;

  auto tty = StartPty(std::make_unique<NotAnAdapter>(NotAnAdapter::Silent));
  ASSERT_TRUE(tty);
  auto first = TtyLine::Open(tty->Path(), problem);
  ASSERT_TRUE(first) << problem;
  EXPECT_FALSE(TtyLine::Open(tty->Path(), problem));
  EXPECT_NE(problem.find("in use by another program"), std::string::npos) << problem;
  first.reset();
  EXPECT_TRUE(TtyLine::Open(tty->Path(), problem)) << problem;
}

TEST(TtyLine, PermissionDeniedNamesTheGroup) {
  if (::geteuid() == 0) GTEST_SKIP() << "root opens every device";
  test::ScratchFolder scratch;
  const std::string file = (scratch.path / "ttyS9").string();
  std::ofstream(file) << "x";
  ::chmod(file.c_str(), 0);
  std::string problem;
  EXPECT_FALSE(TtyLine::Open(file, problem));
  EXPECT_NE(problem.find("group 'dialout'"), std::string::npos) << problem;
}

TEST(SerialAdapter, APathOpensOnlyASerialAdapterType) {
  TmexBusDriver driver(PortMap(std::map<std::string, std::string>{{"USB1", "/dev/ttyUSB0"}}),
                       std::make_unique<PortOpener>());
  EXPECT_EQ(driver.TMExtendedStartSession(1, 6), 0);
  EXPECT_NE(driver.OpenProblem().find("takes a DS9097E or a DS9097U"), std::string::npos);
}

}  // namespace
}  // namespace fw
