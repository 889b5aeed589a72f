// The session's event orders, status codes and property rules, against a scripted driver.

#include <gtest/gtest.h>

#include <cstring>

#include "net/DSSession.h"
#include "net/SensorLogLink.h"

namespace fw {
namespace {

// Answers what the test scripts and records the session-level calls.
class ScriptedDriver : public TmexDriver {
 public:
  int16_t start = 7, setup = 1, reset = 1, valid = 1;
  std::vector<std::string> calls;
  int16_t lastPortType = 0;

  int16_t TMExtendedStartSession(int16_t portNum, int16_t portType) override {
    calls.push_back("start " + std::to_string(portNum) + " " + std::to_string(portType));
    return start;
  }
  int16_t TMSetup(int32_t h) override { return Log("setup", h, setup); }
  int16_t TMTouchReset(int32_t h) override { return Log("reset", h, reset); }
  int16_t TMEndSession(int32_t h) override { return Log("end", h, 1); }
  int16_t TMValidSession(int32_t h) override { return Log("valid", h, valid); }
  int16_t TMFamilySearchSetup(int32_t, TMState&, int16_t) override { return 0; }
  int16_t TMNext(int32_t, TMState&) override { return 0; }
  int16_t TMRom(int32_t, TMState&, TMRomWords&) override { return 0; }
  int16_t TMAccess(int32_t, TMState&) override { return 0; }
  int16_t TMStrongAccess(int32_t, TMState&) override { return 0; }
  int16_t TMStrongAlarmAccess(int32_t, TMState&) override { return 0; }
  int16_t TMAutoOverDrive(int32_t, TMState&, int16_t) override { return 0; }
  int16_t TMTouchByte(int32_t, int16_t) override { return 0; }
  int16_t TMBlockStream(int32_t, uint8_t*, int16_t) override { return 0; }
  int16_t TMOneWireLevel(int32_t, int16_t, int16_t, int16_t) override { return 0; }
  int16_t TMGetFamilySpec(int32_t, TMState&, uint8_t (&)[kFamilySpecBytes]) override { return 0; }
  int16_t TMGetTypeVersion(int16_t portType, char (&text)[kTypeVersionBytes]) override {
    lastPortType = portType;
    std::strcpy(text, "Type driver 4.0");
    return 1;
  }
  int16_t Get_Version(char (&text)[kMainVersionBytes]) override {
    std::strcpy(text, "XY  Main driver 3.1 ");
    return 1;
  }

 private:
  int16_t Log(const char* call, int32_t h, int16_t answer) {
    calls.push_back(std::string(call) + " " + std::to_string(h));
    return answer;
  }
};

class HandleLog : public SensorLogLink {
 public:
  int32_t handle = 12345;
  void SetSession_Handle(int32_t h) override { handle = h; }
  bool GetOpen() const override { return false; }
  bool GetNoWriteError() const override { return false; }
  void WriteSensor(TSensorInfo*) override {}
};

class DSSessionTest : public ::testing::Test {
 protected:
  void SetUp() override { Listen(session); }

  void Listen(TDSSession& s) {
    auto note = [this](const char* name) { return [this, name](TObject*) { events.push_back(name); }; };
    s.OnBeforeInit = note("BeforeInit");
    s.OnInit = note("Init");
    s.OnBeforeDeInit = note("BeforeDeInit");
    s.OnDeInit = note("DeInit");
    s.OnError = [this](TObject* sender, TSensorInfo* item, int32_t err, const std::string& text) {
      EXPECT_EQ(sender, &session);
      EXPECT_EQ(item, nullptr);
      events.push_back("Error " + std::to_string(err) + " " + text);
    };
    s.OnBeforeChange = [this](TObject*, TDriver type, int num) {
      events.push_back("BeforeChange " + std::to_string(type) + " " + std::to_string(num));
    };
    s.OnAfterChange = [this](TObject*, TDriver type, int num) {
      events.push_back("AfterChange " + std::to_string(type) + " " + std::to_string(num));
    };
  }

  void Open() {
    session.SetActive(true);
    ASSERT_TRUE(session.GetActive());
    events.clear();
    driver.calls.clear();
  }

  using Events = std::vector<std::string>;
  ScriptedDriver driver;
  Events events;  // before the session: its destruction still fires OnBeforeDeInit
  TDSSession session{driver};
};

TEST_F(DSSessionTest, CreatedClosedWithDefaults) {
  EXPECT_FALSE(session.GetActive());
  EXPECT_EQ(session.Handle(), -1);
  EXPECT_EQ(session.GetPortNum(), 1);
  EXPECT_EQ(session.GetPortType(), drvDS9097E);
  EXPECT_EQ(session.GetSensorLog(), nullptr);
  EXPECT_EQ(session.CheckSession(), -200);
}

TEST_F(DSSessionTest, SuccessfulOpenFromClosedAndAgainWhileOpen) {
  session.SetActive(true);
  EXPECT_EQ(events, (Events{"BeforeDeInit", "DeInit", "BeforeInit", "Init"}));
  EXPECT_EQ(driver.calls, (std::vector<std::string>{"end -1", "start 1 1", "setup 7", "reset 7"}));
  EXPECT_TRUE(session.GetActive());
  EXPECT_EQ(session.Handle(), 7);

  events.clear();
  driver.calls.clear();
  driver.start = 8;
  session.SetActive(true);
  EXPECT_EQ(events, (Events{"BeforeDeInit", "DeInit", "BeforeInit", "Init"}));
  EXPECT_EQ(driver.calls.front(), "end 7");
  EXPECT_EQ(session.Handle(), 8);
}

TEST_F(DSSessionTest, FailedOpenOfAnOpenSession) {
  Open();
  driver.reset = 0;
  session.SetActive(true);
  EXPECT_EQ(events,
            (Events{"BeforeDeInit", "DeInit", "BeforeInit", "Error -310 1-Wire network not present"}));
  EXPECT_EQ(driver.calls, (std::vector<std::string>{"end 7", "start 1 1", "setup 7", "reset 7", "end 7"}));
  EXPECT_FALSE(session.GetActive());
  EXPECT_EQ(session.Handle(), -1);
}

TEST_F(DSSessionTest, EveryStartSetupAndResetAnswerMapsToItsStatus) {
  struct Case {
    int16_t start, setup, reset;
    int expected;  // 0 for success
    const char* text;
  };
  const Case cases[] = {
      {7, 1, 1, 0, ""},
      {7, 1, 2, 0, ""},
      {0, 1, 1, -250, "Port not available"},
      {-201, 1, 1, -201, "Hardware specific driver not found"},
      {-200, 1, 1, -200, "Session not valid"},
      {-12, 1, 1, -12, "General error"},
      {7, 2, 1, -400, "1-Wire network shorted"},
      {7, 3, 1, -310, "1-Wire network not present"},
      {7, 4, 1, -3, "Function not supported"},
      {7, 0, 1, -2, "General error"},
      {7, 5, 1, -2, "General error"},
      {7, 1, 0, -310, "1-Wire network not present"},
      {7, 1, 3, -400, "1-Wire network shorted"},
      {7, 1, 5, -3, "Function not supported"},
      {7, 1, 4, -2, "General error"},
      {7, 1, -1, -2, "General error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + "/" + std::to_string(c.setup) + "/" + std::to_string(c.reset));
    ScriptedDriver scripted;
    scripted.start = c.start;
    scripted.setup = c.setup;
    scripted.reset = c.reset;
    TDSSession s(scripted);
    std::vector<std::pair<int32_t, std::string>> errors;
    s.OnError = [&errors](TObject*, TSensorInfo*, int32_t err, const std::string& text) {
      errors.emplace_back(err, text);
    };
    s.SetActive(true);
    EXPECT_EQ(s.GetActive(), c.expected == 0);
    if (c.expected == 0) {
      EXPECT_TRUE(errors.empty());
      EXPECT_EQ(s.Handle(), c.start);
      continue;
    }
    EXPECT_EQ(errors, (std::vector<std::pair<int32_t, std::string>>{{c.expected, c.text}}));
    EXPECT_EQ(s.Handle(), -1);
    // A session the driver gave is always handed back.
    bool started = c.start > 0;
    EXPECT_EQ(std::count(scripted.calls.begin(), scripted.calls.end(), "end 7"), started ? 1 : 0);
  }
}

TEST_F(DSSessionTest, PortNumOutsideItsRangeIsIgnored) {
  Open();
  for (int bad : {-1, 5})
    session.SetPortNum(bad);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(session.GetActive());
  EXPECT_EQ(session.GetPortNum(), 1);

  for (int good : {0, 4}) {
    events.clear();
    session.SetPortNum(good);
    EXPECT_EQ(session.GetPortNum(), good);
    EXPECT_EQ(events.front(), "BeforeChange 0 " + std::to_string(good == 0 ? 1 : 0));
    EXPECT_EQ(events.back(), "AfterChange 0 " + std::to_string(good));
  }
  EXPECT_FALSE(session.GetActive());
}

TEST_F(DSSessionTest, WritingTheSamePortTypeClosesTheSession) {
  Open();
  session.SetPortType(session.GetPortType());
  EXPECT_EQ(events, (Events{"BeforeChange 0 1", "BeforeDeInit", "DeInit", "AfterChange 0 1"}));
  EXPECT_FALSE(session.GetActive());
  EXPECT_EQ(session.Handle(), -1);
  session.SetPortType(drvDS1490);
  EXPECT_FALSE(session.GetActive());
  EXPECT_EQ(events.back(), "AfterChange 3 1");
}

TEST_F(DSSessionTest, SensorLogMirrorsTheHandle) {
  HandleLog log;
  session.SetSensorLog(&log);
  EXPECT_EQ(log.handle, -1);
  session.SetActive(true);
  EXPECT_EQ(log.handle, 7);
  session.SetActive(false);
  EXPECT_EQ(log.handle, -1);
  session.SetActive(true);
  HandleLog later;
  session.SetSensorLog(&later);
  EXPECT_EQ(later.handle, 7);
  driver.setup = 2;
  session.SetActive(true);
  EXPECT_EQ(later.handle, -1);
  session.SetSensorLog(nullptr);
  session.SetActive(true);  // works without a log
  EXPECT_EQ(later.handle, -1);
}

TEST_F(DSSessionTest, DestructionClosesWithoutOnDeInit) {
  {
    TDSSession doomed(driver);
    Listen(doomed);
    doomed.SetActive(true);
    events.clear();
    driver.calls.clear();
  }
  EXPECT_EQ(events, (Events{"BeforeDeInit"}));
  EXPECT_EQ(driver.calls, (std::vector<std::string>{"end 7"}));
}

TEST_F(DSSessionTest, CheckSessionAsksTheDriverWhileActive) {
  Open();
  EXPECT_EQ(session.CheckSession(), 1);
  driver.valid = 0;
  EXPECT_EQ(session.CheckSession(), -200);
  session.SetActive(false);
  driver.valid = 1;
  EXPECT_EQ(session.CheckSession(), -200);
}

TEST_F(DSSessionTest, NamesAndDriverTexts) {
  struct Case {
    TDriver type;
    int num;
    const char* port;
    const char* adapter;
    int16_t typeNumber;
  };
  const Case cases[] = {{drvDS9097E, 1, "COM1", "DS9097E", 1},
                        {drvDS1410E, 2, "LPT2", "DS1410E", 2},
                        {drvDS9097U, 3, "COM3", "DS9097U", 5},
                        {drvDS1490, 4, "USB4", "DS1490", 6},
                        {static_cast<TDriver>(7), 0, "COM0", "", 1}};
  for (const Case& c : cases) {
    session.SetPortType(c.type);
    session.SetPortNum(c.num);
    EXPECT_EQ(session.PortName(), c.port);
    EXPECT_EQ(session.AdapterName(), c.adapter);
    EXPECT_EQ(session.GetDriver(), "Type driver 4.0");
    EXPECT_EQ(driver.lastPortType, c.typeNumber);
  }
  EXPECT_EQ(session.GetMainDriver(), "Main driver 3.1");
  session.SetMainDriver("stored");
  session.SetDriver("stored");
  EXPECT_EQ(session.GetMainDriver(), "Main driver 3.1");
  EXPECT_EQ(session.GetDriver(), "Type driver 4.0");
}

}  // namespace
}  // namespace fw
