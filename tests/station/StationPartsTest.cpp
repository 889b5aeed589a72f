// The sound object, the tray object and the cycle's tally by themselves.

#include <gtest/gtest.h>

#include "station/CycleTally.h"
#include "station/SoundObject.h"
#include "station/TrayObject.h"
#include "tests/station/StationFixture.h"

namespace fw {
namespace {

struct ToneRecorder : Speaker {
  explicit ToneRecorder(std::vector<uint32_t>& into) : tones(into) {}
  void Sound(uint32_t hz) override { tones.push_back(hz); }
  std::vector<uint32_t>& tones;
};

class SoundObjectTest : public ::testing::Test {
 protected:
  SoundObjectTest() {
    port.SetSpeaker(std::make_unique<ToneRecorder>(tones));
    settings.Error = "error.wav";
    settings.AlarmH = "high.wav";
    settings.AlarmL = "low.wav";
  }
  FakeClockPump pump;
  TSmallPort port{pump};
  StationActions actions;
  StationSettings::SoundKeys settings;
  RecordingPlayer player;
  std::vector<uint32_t> tones;
  TSoundObject sound{player, port, actions, settings};
};

TEST_F(SoundObjectTest, OnlyAChangeOfKindSounds) {
  sound.Play(atHigh);
  sound.Play(atHigh);
  sound.Play(atNormal);  // plays and stops nothing
  sound.Play(atLow);
  using Played = std::vector<std::pair<std::string, bool>>;
  EXPECT_EQ(player.played, (Played{{"high.wav", false}, {"low.wav", false}}));
  EXPECT_EQ(player.stops, 0);
  EXPECT_EQ(tones, (std::vector<uint32_t>{2000, 0, 1000, 0}));  // 200 ms beeps
  EXPECT_EQ(pump.TickCount(), 400u);
  EXPECT_FALSE(actions.Enabled(NoSoundAction));
}

TEST_F(SoundObjectTest, LoopingAlarmEnablesMuteUntilMuted) {
  sound.Loop = true;
  sound.Play(atError);
  EXPECT_EQ(player.played.back(), std::make_pair(std::string("error.wav"), true));
  ASSERT_EQ(tones.size(), 1u);
  EXPECT_EQ(tones[0], 1193180u / 11932u);  // continuous, through the timer divisor
  EXPECT_TRUE(actions.Enabled(NoSoundAction));
  sound.Play(atNormal);
  EXPECT_TRUE(actions.Enabled(NoSoundAction));  // the loop goes on
  sound.Play(kSoundMuted);
  EXPECT_EQ(sound.Kind(), kSoundMuted);
  EXPECT_EQ(player.stops, 1);
  EXPECT_EQ(tones.back(), 0u);
  EXPECT_FALSE(actions.Enabled(NoSoundAction));
  sound.Reset();
  EXPECT_EQ(sound.Kind(), atNormal);
}

TEST_F(SoundObjectTest, SpeakerOffPlaysOnlyTheFile) {
  settings.Speaker = false;
  sound.Play(atHigh);
  EXPECT_TRUE(tones.empty());
  EXPECT_EQ(player.played.size(), 1u);
}

TEST(CycleTally, ErrorBeatsAlarmsAndTheLastAlarmDecidesInEitherOrder) {
  const SensorFacts sensor{.options = optAlarm | optLog | optSound};
  struct Case {
    std::vector<TAlarmType> states;
    int expected;
  };
  for (const Case& c : std::vector<Case>{{{atHigh, atError}, atError},
                                         {{atError, atHigh}, atError},
                                         {{atHigh, atLow}, atLow},
                                         {{atLow, atHigh}, atHigh},
                                         {{atHigh, atOff, atNormal}, atHigh},
                                         {{atOff}, atNormal}}) {
    CycleTally tally;
    for (TAlarmType s : c.states)
      tally.Add(sensor, Reading{.celsius = 20, .alarm = s}, tfCelsius, true);
    EXPECT_EQ(tally.soundKind, c.expected);
    EXPECT_EQ(tally.trayState, c.expected);
  }
}

TEST(CycleTally, OptionsSilenceAlarmsButNotErrors) {
  const SensorFacts quiet{.options = optLog};  // no alarm, no sound
  CycleTally tally;
  tally.Add(quiet, Reading{.celsius = 40, .alarm = atHigh}, tfCelsius, true);
  EXPECT_EQ(tally.soundKind, atNormal);
  EXPECT_EQ(tally.trayState, atNormal);
  tally.Add(quiet, Reading{.status = kErrSensorRead, .alarm = atError}, tfCelsius, true);
  EXPECT_EQ(tally.soundKind, atNormal);  // its sound option is off
  EXPECT_EQ(tally.trayState, atError);
  EXPECT_EQ(tally.count, 1);
  EXPECT_EQ(tally.maximum, 40);
}

TEST(CycleTally, StatisticsWithoutQualifyingReading) {
  CycleTally tally;
  StationTexts texts;
  EXPECT_EQ(tally.StatisticsText(texts, tfCelsius), "Макс.t " + FormatTemperature(tfCelsius, 3, -1000) +
                                                        " Мин.t " + FormatTemperature(tfCelsius, 3, 1000) +
                                                        " Сред.t -");
}

TEST_F(StationTest, TrayShowsTheChosenSensorsDigitsInTheFreezingColours) {
  SimThermometer& t = Thermometer("T", 1, 5);
  Prepare();
  OpenStation();
  const int position = Position(station->TempLst, t);
  struct Case {
    TTempFormat format;
    double celsius;
    double shown;
    int32_t colour;
  };
  for (const Case& c : {Case{tfCelsius, 5, 5, kColourRed}, Case{tfCelsius, -3, -3, kColourBlue},
                        Case{tfCelsius, 0, 0, kColourAqua}, Case{tfKelvin, 0, 273.15, kColourAqua},
                        Case{tfFarenheit, -12.5, 9.5, kColourBlue}}) {
    station->TempLst.SetTempFormat(c.format);
    station->Tables.LastReading[position] = Reading{.celsius = c.celsius};
    station->Tray.ChooseTraySensor(position);
    station->Tray.Update(position, atNormal);
    EXPECT_EQ(view.trayPicture, TrayLook::Digits);
    EXPECT_EQ(view.trayDigits, c.shown);
    EXPECT_EQ(view.trayColour, c.colour) << c.shown;
  }
  station->Tray.Update(position, atHigh);
  EXPECT_EQ(view.trayPicture, TrayLook::High);
  EXPECT_EQ(view.trayHint, "Тревога макс.");
  station->Tables.LastReading[position] = Reading{.status = kErrSensorOff};
  station->Tray.Update(position, atNormal);
  EXPECT_EQ(view.trayPicture, TrayLook::Running);  // a switched-off sensor shows no digits
  station->Tray.ChooseTraySensor(7);
  station->Tray.Update(-1, atNormal);
  EXPECT_EQ(station->Tray.TraySensor(), -1);
}

}  // namespace
}  // namespace fw
