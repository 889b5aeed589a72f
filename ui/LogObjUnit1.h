#pragma once
// TLogObjForm: the log viewer. It shows the station's log (or a chosen log file or log archive) in a virtual
// list through a log of its own opened for reading, with statistics, filter, sorting by column, export,
// copies and clearing, and opens the archive browser. The station's writer steps aside while it is shown;
// the temporary files of restores, packs and exports are its own.

#include <QDialog>
#include <QIcon>
#include <QMessageBox>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "log/TempFile.h"
#include "station/LogExportContent.h"
#include "station/LogViewerParts.h"
#include "ui/QtEventPump.h"

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QProgressDialog;
class QPushButton;

namespace fw {

class LogListModel;
class LogListView;
class TLogArcForm;
class TLogFilterForm;

// How the viewer asks the operator; tests answer instead.
struct LogViewerPrompts {
  // A file to open; empty when cancelled. `filter` in Qt's form.
  std::function<QString(const QString& folder, const QString& filter)> OpenFile;
  // A file to save to, with the default suffix of each filter; empty when cancelled.
  std::function<QString(const QString& filter, const QStringList& suffixes)> SaveFile;
  std::function<QMessageBox::StandardButton(QMessageBox::Icon icon, const QString& text,
                                            QMessageBox::StandardButtons buttons)>
      Box;
};

// A filter list "Text|*.a;*.b|Text|*.c" as Qt's "Text (*.a *.b);;Text (*.c)".
QString QtFileFilter(const std::string& delphiFilter);

class TLogObjForm : public QDialog {
  Q_OBJECT
 public:
  using PictureSource = std::function<QIcon(int number)>;

  TLogObjForm(LogViewerParts parts, const StationTexts& texts, PictureSource thermoPictures,
              QWidget* parent = nullptr);
  ~TLogObjForm() override;

  LogViewerPrompts Prompts;
  std::function<void(int topic)> ShowHelp;

  // The main window's "Лог-файл", once the station's writer stands aside: shows the current log until the
  // operator closes the window, then says `closed`. Modal, but without a loop of its own.
  void Open(const LogViewing& viewing, std::function<void()> closed);
  // On showing and after closing (Open runs both).
  void FormShow(const LogViewing& viewing);
  void FormClose();

  // The menu commands.
  void OpenActionExecute();
  void DoOpenUserFile(const std::string& path);
  void CurrentActionExecute();
  void SaveAsActionExecute();
  void ExportActionExecute(TLogExportType type);
  void ClearActionExecute();
  void FilterActionExecute();
  void ArcActionExecute();
  // A click on a column header.
  void ColumnClick(int column);
  // Stops the running export; what the target held stays.
  void CancelExport() { exportCancelled_ = true; }
  // The box of a long open or sort; its cancel button stops the work.
  QProgressDialog& WorkBox() const { return *workProgress_; }

  const TDSLog& Log() const { return log_; }
  const std::string& UserArchive() const { return userArchive_; }
  const LogStatistics& Statistics() const { return statistics_; }
  int SortColumn() const { return sortColumn_; }
  bool SortAscending() const { return ascending_; }
  QString TopLine() const;
  QString StatisticsText() const;
  QString ClockText() const;
  bool GaugeShown() const;
  int Gauge() const;
  LogListModel& Model() const { return *model_; }
  LogListView* View() const { return view_; }
  TLogFilterForm& FilterForm() const { return *filterForm_; }
  TLogArcForm& ArcForm() const { return *arcForm_; }
  QAction* Action(const char* name) const;
  // Enables the "Файл" items as the menu does when it opens.
  void FileItemPopup();

 private:
  void BuildMenu();
  void Translate();
  void AttachLogEvents();
  void AttachArchiveEvents();
  void ReadFilterSettings();
  void LogOpened();
  void LogClosed();
  void LogError(int code, const std::string& text);
  void SetBusy(bool busy);
  void EnableCommands(bool enabled);
  // Long reading work in the log: the list stands still, a progress box offers to cancel.
  void WorkBegins();
  void WorkProgress(int percent, bool& cancel);
  void WorkEnds();
  void ShowCurrentLog();
  // All but the file shown.
  void DeleteTemporaryFiles();
  bool Pack(const std::string& source, const std::string& archive, int32_t userParam);
  void Journal(Msg message, const std::string& extra);
  QMessageBox::StandardButton Box(QMessageBox::Icon icon, const QString& text,
                                  QMessageBox::StandardButtons buttons = QMessageBox::Ok);
  std::string Text(const TextDefault& text) const { return texts_.Text(text); }
  TTempFormat Scale() const;

  LogViewerParts parts_;
  const StationTexts& texts_;
  LogViewing viewing_;
  TTempFile temp_;
  TDSLog log_;
  QtEventPump pump_;  // a long pack or restore keeps the windows painted and its cancel button live
  TBackupFile backup_;
  std::string userFile_;  // a file shown instead of the current log; empty for the current log
  ViewerFilterFlags flags_;
  LogStatistics statistics_;
  std::string userArchive_;
  QString savedStatus_;
  int sortColumn_ = -1;
  bool ascending_ = false;
  bool busy_ = false;
  bool exportCancelled_ = false;
  std::string exportTarget_;

  LogListModel* model_;
  LogListView* view_;
  QLabel* topLine_;
  QLabel* clock_;
  QProgressBar* gauge_;
  QPushButton* cancelExport_;
  QLabel* statisticsPanel_;
  QMenu* fileMenu_;
  QMenu* exportMenu_;
  std::array<QAction*, 5> exportActions_{};
  QProgressDialog* packProgress_;
  QProgressDialog* workProgress_;
  TLogFilterForm* filterForm_;
  TLogArcForm* arcForm_;
};

}  // namespace fw
