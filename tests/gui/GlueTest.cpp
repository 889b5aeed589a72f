/*
 * Exercises the layer between the program and Qt or the operating system: the confirmation box,
 * the event pump, generated tones and sound files, the single-instance socket, the clock watcher,
 * the help pages and the picture lists. The tests do not depend on one another and build their own
 * objects. Where a call blocks or runs events itself, the test queues its work first, with a zero
 * timer or a posted task, and then enters the call that has to run it.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>
#include <cmath>
#include <thread>

#include "app/ClockChangeWatcher.h"
#include "app/HelpWindow.h"
#include "app/ImageList.h"
#include "app/QtSoundPlayer.h"
#include "app/SingleInstance.h"
#include "app/SoundCardSpeaker.h"
#include "ui/ManUnit.h"
#include "ui/QtEventPump.h"
#include "ui/Questions.h"

namespace fw {
namespace {

TEST(AskBeforeLoss, EnterAndEscapeKeepEverythingOnlyYesGoesAhead) {
  const std::pair<Qt::Key, bool> cases[] = {
      {Qt::Key_Return, false}, {Qt::Key_Escape, false}, {Qt::Key_Y, true}};
  for (const auto& [key, expected] : cases) {
    // AskBeforeLoss does not return until the box is answered, so the answer is queued beforehand;
    // the timer fires inside the box's event loop and finds it as the active modal widget.
    QTimer::singleShot(0, [key = key] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
      // Yes is reached by a click on its button; Key_Y merely marks that case and is not sent as a
      // key.
      if (key == Qt::Key_Y)
        box->button(QMessageBox::Yes)->click();
      else
        QTest::keyClick(box, key);
    });
    EXPECT_EQ(AskBeforeLoss(nullptr, QMessageBox::Warning, "Frostwarden", "Очистить?"), expected) << key;
  }
}

TEST(QtEventPump, YieldRunsPendingEventsAndWaitKeepsRunningThem) {
  QtEventPump pump;
  int ran = 0;
  QTimer::singleShot(0, [&] { ++ran; });
  pump.Yield();
  EXPECT_EQ(ran, 1);

  QTimer::singleShot(0, [&] { ++ran; });
  const uint64_t start = pump.TickCount();
  // Wait has to do two things here: run the timer that is due and still last the full 30 ticks of
  // the pump's own clock.
  pump.Wait(30);
  EXPECT_EQ(ran, 2);
  EXPECT_GE(pump.TickCount() - start, 30u);
}

TEST(QtEventPump, ATaskPostedFromAnotherThreadRunsOnThePumpsThreadAtAYield) {
  QtEventPump pump;
  std::thread::id ranOn;
  // The thread is joined before the check, so the task is surely posted by then but must not have
  // run yet; a default-constructed id stands for no thread.
  std::thread([&] { pump.Post([&] { ranOn = std::this_thread::get_id(); }); }).join();
  EXPECT_EQ(ranOn, std::thread::id());
  pump.Yield();
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(QtEventPump, WaitNestedInAnEventHandlerReturns) {
  QtEventPump pump;
  bool inner = false;
  // The handler runs inside the outer Wait, so the pump is entered a second time on the same
  // stack, and the inner wait must end while the outer one is still going on.
  QTimer::singleShot(0, [&] {
    pump.Wait(5);
    inner = true;
  });
  pump.Wait(20);
  EXPECT_TRUE(inner);
}

// Works at any alignment and on any host byte order; the caller must see to it that four bytes
// follow `at`.
quint32 Le32(const QByteArray& bytes, int at) {
  return qFromLittleEndian<quint32>(bytes.constData() + at);
}

TEST(SoundCardSpeaker, WaveIsAToneOfTheFrequencyLoopingWithoutAClick) {
  for (uint32_t hz : {100u, 500u, 1000u, 2000u}) {
    const int samples = LoopSamples(hz);
    // One period takes kToneSampleRate / hz samples, so the loop may miss a fifth of a second by
    // no more than one period.
    EXPECT_NEAR(samples, kToneSampleRate / 5, kToneSampleRate / hz) << hz;  // whole periods, about 0.2 s
    const QByteArray wave = ToneWave(hz, samples);
    ASSERT_EQ(wave.left(4), "RIFF");
    EXPECT_EQ(wave.mid(8, 8), "WAVEfmt ");
    // In the WAV header, offset 24 holds the sample rate and offset 40 the byte count of the data,
    // two bytes for each 16-bit sample. The samples start after the 44-byte header.
    EXPECT_EQ(Le32(wave, 24), static_cast<quint32>(kToneSampleRate));
    EXPECT_EQ(Le32(wave, 40), static_cast<quint32>(samples * 2));
    ASSERT_EQ(wave.size(), 44 + samples * 2);
    int crossings = 0;
    qint16 previous = 0;
    for (int i = 0; i < samples; ++i) {
      const auto sample = qFromLittleEndian<qint16>(wave.constData() + 44 + 2 * i);
      // Zero counts as positive. A tone changes sign twice a period, so 500 Hz over 0.2 s, which
      // is 100 periods, gives about 200 changes.
      crossings += (previous < 0) != (sample < 0);
      previous = sample;
    }
    const double periods = hz * double(samples) / kToneSampleRate;
    EXPECT_NEAR(crossings, 2 * periods, 2) << hz;
    // With a whole number of periods the end of the loop meets its start without a jump.
    EXPECT_NEAR(periods, std::round(periods), 0.05) << hz;
  }
}

TEST(QtSoundPlayer, PlaysNothingWithoutAFile) {
  QtSoundPlayer player;
  player.Play({}, false);
  EXPECT_FALSE(player.Playing());
  player.Play("/nonexistent/alarm.wav", true);
  EXPECT_FALSE(player.Playing());
}

TEST(SingleInstance, SecondStartRaisesTheFirstAndGivesWay) {
  QTemporaryDir folder;
  const QString socket = folder.filePath("station.socket");
  SingleInstance first(socket);
  ASSERT_TRUE(first.Claim());
  EXPECT_TRUE(first.Listening());
  QSignalSpy raised(&first, &SingleInstance::raiseRequested);
  SingleInstance second(socket);
  EXPECT_FALSE(second.Claim());
  // The first instance can take the request only while events are processed; wait does that for up
  // to five seconds and returns as soon as the signal comes.
  EXPECT_TRUE(raised.wait(5000));
  EXPECT_FALSE(second.Listening());
}

TEST(SingleInstance, StartsOverASocketLeftBehind) {
  QTemporaryDir folder;
  const QString socket = folder.filePath("station.socket");
  QFile left(socket);  // what a station that ended abnormally leaves: a name nobody listens on
  ASSERT_TRUE(left.open(QIODevice::WriteOnly));
  left.close();
  // A socket cannot be bound to a name that already exists, so Claim has to get the leftover file
  // out of the way before it listens.
  SingleInstance station(socket);
  EXPECT_TRUE(station.Claim());
  EXPECT_TRUE(station.Listening());
}

TEST(ClockChangeWatcher, ArmsOnLinux) {
  ClockChangeWatcher watcher;
  EXPECT_TRUE(watcher.Active());
}

TEST(HelpWindow, TopicsOpenTheirPagesInTheChosenLanguage) {
  EXPECT_EQ(HelpPage(kHelpNoSensors), "sensors.html");
  EXPECT_EQ(HelpPage(kHelpContents), "index.html");
  // An unknown topic number falls back to the contents page.
  EXPECT_EQ(HelpPage(12345), "index.html");
  EXPECT_EQ(HelpPage(15), "options.html#log");  // the options dialog's second page

  HelpWindow help;
  help.ShowTopic(kHelpNoSensors);
  EXPECT_EQ(help.CurrentPage().toString(), "qrc:/help/ru/sensors.html");
  EXPECT_EQ(help.PageTitle(), "Датчики и менеджер датчиков");
  // The title is checked after another ShowTopic, so nothing here demands that SetLanguage alone
  // reloads the page.
  help.SetLanguage("en");
  help.ShowTopic(kHelpContents);
  EXPECT_EQ(help.PageTitle(), "Frostwarden help");
  // The sensor manager's pages open their own part of the sensors page.
  for (const auto& [topic, part] : {std::pair{kHelpThermometerPage, "thermometer"},
                                    {kHelpSwitchPage, "switch"},
                                    {kHelpPortPage, "port"}}) {
    help.ShowTopic(topic);
    EXPECT_EQ(help.CurrentPage().toString(), QStringLiteral("qrc:/help/en/sensors.html#%1").arg(part));
  }
}

TEST(ImageList, EveryPictureOfBothListsDrawsAt16Pixels) {
  for (auto [list, count] :
       {std::pair{PictureList::Shared, img::Count}, std::pair{PictureList::Thermo, thermo::Count}})
    for (int number = 0; number < count; ++number) {
      QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
      // On a transparent background every pixel with alpha above 0 was painted by DrawPicture.
      // More than 20 of the 256 are required, so a blank picture is noticed.
      image.fill(Qt::transparent);
      QPainter painter(&image);
      DrawPicture(painter, list, number, {0, 0});
      painter.end();
      int ink = 0;
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
          ink += qAlpha(image.pixel(x, y)) > 0;
      EXPECT_GT(ink, 20) << static_cast<int>(list) << " " << number;
    }
  // Numbers run from 0 to Count - 1; one past the end and a negative one give a null picture.
  EXPECT_TRUE(Picture(PictureList::Shared, img::Count).isNull());
  EXPECT_TRUE(Picture(PictureList::Thermo, -1).isNull());
}

}  // namespace
}  // namespace fw
