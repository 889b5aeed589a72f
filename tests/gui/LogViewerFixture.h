#pragma once
// A station of the simulated network that has written a real log (normal, alarm, freezing and error
// readings), and its log viewer with the operator's answers scripted.

#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <array>
#include <deque>
#include <filesystem>
#include <memory>
#include <vector>

#include "log/LogArchive.h"
#include "tests/station/StationFixture.h"
#include "ui/LogListModel.h"
#include "ui/LogObjUnit1.h"

namespace fw {

class LogViewerTest : public StationTest {
 protected:
  struct Sensor {
    const char* name;
    uint64_t serial;
    double celsius;
    int th, tl;
  };
  // One sensor per kind of reading; BROKEN is unplugged, so every one of its readings is an error.
  static constexpr std::array<Sensor, 6> kSensors{{
      {"NORMAL", 1, 20.0, 30, 10},
      {"HOT", 2, 35.0, 30, 10},
      {"COLD", 3, 5.0, 30, 10},
      {"FROST", 4, -5.0, 30, -10},
      {"ZERO", 5, 0.0, 30, -10},
      {"BROKEN", 6, 20.0, 30, 10},
  }};

  LogViewerTest() {
    for (int n = 0; n < 8; ++n) {
      QPixmap pixmap(4, 4);
      pixmap.fill(QColor::fromHsv(n * 40, 255, 255));
      pictures[static_cast<size_t>(n)] = QIcon(pixmap);
    }
  }

  // Searches the sensors, names them and monitors `cycles` cycles into LOG/temperature.log.
  void WriteLog(int cycles = 2) {
    std::vector<SimThermometer*> devices;
    for (const Sensor& s : kSensors)
      devices.push_back(&Thermometer(s.name, s.serial, s.celsius, s.th, s.tl));
    Prepare(
        [&](TDS1820& sensors, TDS2405&, TPort&) {
          for (SimThermometer* device : devices)
            Record(sensors, *device)->Name = device->Name();
        },
        [](StationSettings& s) { s.LogFile.AlwaysRb = true; });
    devices.back()->ownFaults.absent = true;
    OpenStation();
    Monitor(cycles);
  }

  TLogObjForm& Viewer() {
    if (!window) {
      window = std::make_unique<TLogObjForm>(station->PartsOfLogViewer(), station->Texts, [this](int n) {
        return n >= 0 && n < 8 ? pictures[static_cast<size_t>(n)] : QIcon();
      });
      window->Prompts.Box = [this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
        boxes << text;
        if (answers.empty()) return QMessageBox::Ok;
        const QMessageBox::StandardButton answer = answers.front();
        answers.pop_front();
        return answer;
      };
      window->Prompts.SaveFile = [this](const QString&, const QStringList&) { return saveTo; };
      window->Prompts.OpenFile = [this](const QString&, const QString&) { return openFrom; };
    }
    return *window;
  }

  // The viewer shown as the station shows it, its writer standing aside, and closed again.
  void Show(TLogObjForm& viewer) { viewer.FormShow(station->BeginLogViewing()); }
  void Close(TLogObjForm& viewer) {
    viewer.FormClose();
    station->EndLogViewing();
  }

  // The picture number of a cell, -1 for none.
  int PictureAt(int row, int column) {
    const QVariant shown = Viewer().Model().index(row, column).data(Qt::DecorationRole);
    if (!shown.isValid()) return -1;
    const qint64 key = shown.value<QIcon>().cacheKey();
    for (int n = 0; n < 8; ++n)
      if (pictures[static_cast<size_t>(n)].cacheKey() == key) return n;
    return -2;
  }
  QString Cell(int row, int column) { return Viewer().Model().index(row, column).data().toString(); }
  int Rows() { return Viewer().Model().rowCount(); }
  std::string LogFile() { return station->Log.Log.GetFileName(); }
  // The current log packed as the station packs it, with the record count of the written log.
  int PackLog(const std::filesystem::path& archive) {
    TBackupFile packer;
    MakeLogArchiver(packer);
    return PackLogArchive(packer, {LogFile()}, archive.string(), clMax, 12);
  }

  std::array<QIcon, 8> pictures;
  std::unique_ptr<TLogObjForm> window;
  QStringList boxes;
  std::deque<QMessageBox::StandardButton> answers;
  QString saveTo, openFrom;
};

}  // namespace fw
