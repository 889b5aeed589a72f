#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/DS2405.h"
#include "tests/devices/SimStation.h"

namespace fw {
namespace {

class Switches : public ::testing::Test {
 protected:
  Switches() {
    bank.Session = &station.session;
    bank.OnError = [&](TObject*, TSensorInfo*, int32_t code, const std::string&) { errors.push_back(code); };
    bank.OnChange = [&](TObject*, bool state) { changes.push_back(state); };
  }

  SimStation station;
  TDS2405 bank;
  std::vector<int> errors;
  std::vector<bool> changes;
};

struct SetCase {
  const char* what;
  bool on;
  bool wanted;
  bool unplugged;
  bool after;
  std::vector<bool> changes;
  int lastError;
};

TEST_F(Switches, SetSwitchTogglesOnlyWhenNeeded) {
  const SetCase cases[] = {
      {"off to on", false, true, false, true, {true}, 0},
      {"on to off", true, false, false, false, {false}, 0},
      {"already on", true, true, false, true, {}, 0},
      {"already off", false, false, false, false, {}, 0},
      {"unplugged", false, true, true, false, {}, kErrSensorNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SimStation net;
    TDS2405 switches;
    switches.Session = &net.session;
    net.Thermometer(0x28, 9, 20.0);  // keeps the network present when the switch is gone
    SimSwitch& device = net.Switch(1, c.on);
    net.Open();
    switches.Add(RomWordsOf(device));
    std::vector<bool> fired;
    std::vector<std::string> texts;
    switches.OnChange = [&](TObject*, bool state) { fired.push_back(state); };
    switches.OnError = [&](TObject*, TSensorInfo*, int32_t, const std::string& text) {
      texts.push_back(text);
    };
    device.ownFaults.absent = c.unplugged;
    switches.SetSwitch(0, c.wanted);
    EXPECT_EQ(device.output, c.after);
    if (!c.unplugged) {
      // The record holds the switch as it now is, without another read.
      EXPECT_EQ(switches.Items(0)->Data[kSwitchState], c.after ? 1 : 0);
      if (c.after) {
        EXPECT_EQ(switches.Items(0)->Data[kSwitchLevel], 0);
      }
    }
    EXPECT_EQ(fired, c.changes);
    EXPECT_EQ(switches.LastError(), c.lastError);
    if (c.unplugged) {
      EXPECT_EQ(texts, std::vector<std::string>{"Sensor not found"});
      EXPECT_EQ(switches.SwitchState(0), 0);
    } else {
      EXPECT_EQ(switches.SwitchState(0), c.after ? 1 : 0);
    }
  }
}

TEST_F(Switches, ReadingGivesStateAndSensedLevel) {
  SimSwitch& device = station.Switch(1, false);
  station.Open();
  TSensorInfo* record = bank.Add(RomWordsOf(device));
  EXPECT_EQ(record->Data, (std::vector<int16_t>{1, 0, 1, 0}));
  EXPECT_EQ(record->Name, "Switch_0");
  EXPECT_NE(DescriptionText(*record), "Description unavailable");
  device.inputHigh = false;
  EXPECT_EQ(bank.SwitchLevel(0), 0);
  device.output = true;
  EXPECT_EQ(bank.SwitchState(0), 1);
  EXPECT_EQ(bank.SwitchLevel(0), 0);
  EXPECT_EQ(bank.SwitchState(1), 0);
  EXPECT_TRUE(errors.empty());
}

TEST_F(Switches, AClosedSessionIsReportedAndNothingToggles) {
  SimSwitch& device = station.Switch(1, false);
  TSensorInfo* record = bank.Add(RomWordsOf(device));  // listed before the session opens
  EXPECT_EQ(record->Data[kSwitchStatus], kErrSessionNotValid);
  EXPECT_EQ(bank.LastError(), kErrSessionNotValid);
  bank.SetSwitch(0, true);
  EXPECT_FALSE(device.output);
  station.Open();
  bank.ReadSwitch(record);
  EXPECT_EQ(bank.LastError(), 0);
  EXPECT_EQ(record->Data[kSwitchStatus], kStatusOk);
  EXPECT_EQ(errors, (std::vector<int>{kErrSessionNotValid, kErrSessionNotValid}));
  EXPECT_TRUE(changes.empty());
}

TEST_F(Switches, SearchCountsKnownAndNewSwitches) {
  SimSwitch& known = station.Switch(1);
  station.Switch(2, true);
  station.Thermometer(0x10, 3, 20.0);
  station.Open();
  bank.Add(RomWordsOf(known));
  std::vector<std::string> added;
  bank.OnAddSensor = [&](TObject*, TSensorInfo* record) { added.push_back(record->Name); };
  int endTotal = -1, endAdded = -1;
  bank.OnSearchEnd = [&](TObject*, int total, int n) {
    endTotal = total;
    endAdded = n;
  };
  int total;
  EXPECT_EQ(bank.Search(total), 1);
  EXPECT_EQ(total, 2);
  EXPECT_EQ(endTotal, 2);
  EXPECT_EQ(endAdded, 1);
  EXPECT_EQ(added, std::vector<std::string>{"Switch_1"});
  EXPECT_EQ(bank.Items(1)->Data[kSwitchState], 1);

  // Deleting every switch restarts the names.
  EXPECT_TRUE(bank.Delete(1));
  EXPECT_TRUE(bank.Delete(0));
  EXPECT_FALSE(bank.Delete(0));
  EXPECT_EQ(bank.Search(total), 2);
  EXPECT_EQ(bank.Items(0)->Name, "Switch_0");
  EXPECT_EQ(bank.Items(1)->Name, "Switch_1");
}

TEST_F(Switches, SearchEndsQuietlyWhenARomCannotBeFetched) {
  station.Switch(1);
  station.Switch(2);
  station.Open();
  bool ended = false;
  bank.OnSearchEnd = [&](TObject*, int, int) { ended = true; };
  int asked = 0;
  bank.OnSearchNext = [&](TObject*, bool&) {
    if (++asked == 2) station.session.SetActive(false);
  };
  int total;
  EXPECT_EQ(bank.Search(total), 1);
  EXPECT_EQ(total, 1);
  EXPECT_FALSE(ended);
  EXPECT_TRUE(errors.empty());

  int closed;
  EXPECT_EQ(bank.Search(closed), kErrSessionNotValid);
  EXPECT_EQ(errors, std::vector<int>{kErrSessionNotValid});
  EXPECT_EQ(bank.LastError(), kErrSessionNotValid);
}

}  // namespace
}  // namespace fw
