#pragma once
// The station as the main window owns it: the session, the three device banks, the port register access,
// the settings, the journal, the sound and tray objects, the measurement log and the monitoring controller.
// This file holds what surrounds the measuring cycle: start-up, the session's events with their retry,
// applying the options and the close sequence. The window and the command-line tool drive the same object
// and show it through the view roles they have (StationView.h).

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/EventPump.h"
#include "devices/DS1820.h"
#include "devices/DS2405.h"
#include "devices/PortUnit.h"
#include "net/DSSession.h"
#include "station/AlarmOutputs.h"
#include "station/Autorun.h"
#include "station/EventUnit.h"
#include "station/Languages.h"
#include "station/LogHost.h"
#include "station/LogViewerParts.h"
#include "station/MonitorController.h"
#include "station/MonitorTables.h"
#include "station/MqttPublisher.h"
#include "station/OwServer.h"
#include "station/SensorCommands.h"
#include "station/SensorManager.h"
#include "station/Settings.h"
#include "station/SettingsStore.h"
#include "station/SoundObject.h"
#include "station/StationActions.h"
#include "station/StationHost.h"
#include "station/StationLock.h"
#include "station/StationTexts.h"
#include "station/StationView.h"
#include "station/TrayObject.h"

namespace fw {

class Station {
 public:
  Station(StationHost host, EventPump& pump, const StationViews& views, SoundPlayer& player);
  Station(const Station&) = delete;
  Station& operator=(const Station&) = delete;
  ~Station();

 private:
  StationHost host_;

 public:
  EventPump& Pump;
  ViewRoles Views;
  const StationPaths& Paths;
  const SettingsStore Store;  // the settings file; Settings is saved there on close
  StationSettings Settings;
  Languages Langs;     // the language files of the station folder and of the installation
  StationTexts Texts;  // the message catalogue in the language in use
  EventLog Journal;
  TDSSession Session;
  TDS1820 TempLst;
  TDS2405 SwLst;
  TPort PortList;
  TSmallPort Port;
  StationActions Actions;
  MonitorTables Tables;
  TSoundObject Sound;
  TTrayObject Tray;
  AlarmOutputs Outputs;
  LogHost Log;
  MqttPublisher Mqtt;
  OwServer Ow;  // OWFS clients' owserver
  MonitorController Monitor;
  SensorCommands Commands;  // the sensor pop-up menu and "Параметры"
  SensorManager Manager;    // the sensor manager's operations on the banks

  // Program start up to the message loop: the main window's start-up with the session start, the log
  // opened for writing, the alarm switches re-linked, and Start when the settings ask for it.
  void Open();
  // A session start; a failure asks the view whether to retry, and each retry is made here, in turn.
  void StartSession();
  // The options dialog; the settings it hands back on OK are then applied in order.
  void OptionActionExecute();
  void TakeOptions(EditedOptions edited);
  // Exactly the thermometers of these serials go on the chart at the next Start.
  void PutOnChart(const std::vector<std::string>& serials);
  void ApplyOptions(bool reconnect);
  void ManagerActionExecute();
  // The log viewer, shown by the view while the writer stands aside.
  void LogObjActionExecute();
  // The writer steps aside for a viewer, which shows the log with these settings; the end gives the log
  // back to the writer.
  LogViewing BeginLogViewing();
  void EndLogViewing();
  // The operator's choice of interface language, remembered for the settings, and what the station composed
  // itself composed anew in it; false for a bad index.
  bool UseLanguage(int index);
  // What the station composed itself (states, status bar, rows) composed anew in the language in use.
  void Retranslate();
  void UpdateStatusTexts();
  // What every user of the station folder starts with, the window as the command-line tool: the journal,
  // the three device lists (switch links not yet restored), the settings, the language and the measuring
  // settings of the bank.
  void ReadFolder();
  // What the log viewer works on.
  LogViewerParts PartsOfLogViewer();
  // The three device lists into the station folder, each replaced as a whole; the files that failed.
  std::vector<std::string> SaveLists();
  // Closing the main window: false when it only hides to the tray. Otherwise the close sequence runs and
  // the files that could not be saved are named in `problems`.
  bool Close(TCloseMode mode = cmExit, std::vector<std::string>* problems = nullptr);

  // A journal entry dated now.
  void AddJournal(const std::string& event, const std::string& extra = {});
  std::string Now() const;  // dd-mmmm-yyyy hh:nn:ss, the journal's date text
  TDateTime Clock() const { return host_.clock(); }

  // Handlers of the session's events.
  void SessionBeforeInit();
  void SessionInit();
  void SessionError(const std::string& text);
  void SessionDeInit();

 private:
  // The journal and the three device lists from the station folder, the switch links not yet restored.
  void LoadLists();
  MonitorParts PartsOfMonitor();
  ManagerParts PartsOfManager();
  void StartupMainWindow();
  void ApplyMeasurementSettings();
  // The month names of dates and the views follow the language now in use.
  void LanguageInUse();
  std::string ListPath(const char* name) const;
  // The three banks beside their list files' names.
  std::array<std::pair<TDeviceBank*, const char*>, 3> Lists();
  // A journal line for each list that lost records at the last load.
  void JournalDamagedLists();

  std::unique_ptr<StationLock> lock_;  // taken by Open
  bool startingSession_ = false;
  bool retryWanted_ = false;
  // A session error came between the outputs and their release, or the last run was killed with them on.
  bool outputsUncertain_ = true;
  bool closed_ = false;
};

}  // namespace fw
