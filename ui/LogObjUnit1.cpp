#include "ui/LogObjUnit1.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "base/DateTime.h"
#include "base/Text.h"
#include "log/LogArchive.h"
#include "log/LogSort.h"
#include "log/ReadingRules.h"
#include "station/LogHost.h"
#include "station/LogWindowTexts.h"
#include "station/WindowTexts.h"
#include "ui/LogArcUnit.h"
#include "ui/LogFilterUnit1.h"
#include "ui/LogListModel.h"
#include "ui/LogListView.h"
#include "ui/Notice.h"
#include "ui/Questions.h"

namespace fw {

namespace fs = std::filesystem;

namespace {

constexpr int kHelpTopic = 28;
// The viewer's temporary files: restored archives, packs and exports on their way.
constexpr const char* kTempPrefix = "TLF";
constexpr const char* kTempExtension = "~fw";
// The list's columns by the sort kind of the log they use; the last three sort by the viewer's own keys.
constexpr int kColumnSortKind[kLogColumnCount] = {kSortDateTime, kSortTime,   kSortName,  kSortSerial,
                                                  kSortCustom,   kSortCustom, kSortCustom};
constexpr TLogExportType kExportMenuTypes[5] = {etHTML, etTxt, etCSV, etXLS, etDOC};
constexpr const char* kExportSuffixes[5] = {"html", "txt", "csv", "xlsx", "docx"};

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// Thrown from the export's progress to end the writing at once.
struct ExportStopped {};

// The widest 16 hex digits a serial number can have, with the cell's margins.
int SerialWidth(const QFontMetrics& metrics) {
  int widest = 0;
  for (const char digit : std::string_view("0123456789ABCDEF"))
    widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(digit)));
  return 16 * widest + 12;
}

// Copies `from` over `to` through a name beside `to`, so that `to` is either the old file or the new one.
bool ReplaceWith(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::path partial = to;
  partial += ".partial~";
  fs::copy_file(from, partial, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(partial, to, ec);
  if (!ec) return true;
  fs::remove(partial, ec);
  return false;
}

}  // namespace

QString QtFileFilter(const std::string& delphiFilter) {
  const QStringList parts = Q(delphiFilter).split('|');
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString masks = parts[i + 1];
    masks.replace(';', ' ');
    if (masks == "*.*") masks = "*";
    filters << parts[i] + " (" + masks + ")";
  }
  return filters.join(";;");
}

TLogObjForm::TLogObjForm(LogViewerParts parts, const StationTexts& texts, PictureSource thermoPictures,
                         QWidget* parent)
    : QDialog(parent),
      parts_(std::move(parts)),
      texts_(texts),
      log_(parts_.clock),
      backup_(&pump_),
      model_(new LogListModel(log_, std::move(thermoPictures), this)),
      view_(new LogListView(model_, this)),
      topLine_(new QLabel(this)),
      clock_(new QLabel(this)),
      gauge_(new QProgressBar(this)),
      cancelExport_(new QPushButton(this)),
      statisticsPanel_(new QLabel(this)),
      fileMenu_(nullptr),
      exportMenu_(nullptr),
      packProgress_(new QProgressDialog(this)),
      workProgress_(new QProgressDialog(this)),
      filterForm_(new TLogFilterForm(parts_.store, texts_, parts_.clock, this)),
      arcForm_(new TLogArcForm(backup_, parts_.archives, texts_, this)) {
  temp_.SetTempDir(tdTemp);
  temp_.SetPrefix(kTempPrefix);
  temp_.SetExtension(kTempExtension);
  setObjectName("LogObjForm");
  setMinimumSize(640, 400);
  resize(760, 480);
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  view_->setObjectName("LogView");
  // The widths were chosen for a 13-pixel font; larger fonts get wider columns.
  const double scale = std::max(1.0, view_->fontMetrics().height() / 13.0);
  for (int column = 0; column < kLogColumnCount; ++column)
    view_->horizontalHeader()->resizeSection(column, static_cast<int>(kLogColumnWidths[column] * scale));
  // The serial, right-aligned, would lose its first digits to a narrow column.
  view_->horizontalHeader()->resizeSection(
      kLogSerialColumn,
      std::max(view_->horizontalHeader()->sectionSize(kLogSerialColumn), SerialWidth(view_->fontMetrics())));
  connect(view_->horizontalHeader(), &QHeaderView::sectionClicked, this, &TLogObjForm::ColumnClick);
  topLine_->setObjectName("TopLine");
  topLine_->setFrameShape(QFrame::StyledPanel);
  topLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* status = new QStatusBar(this);
  status->setSizeGripEnabled(true);
  auto* panel0 = new QStackedWidget(status);
  panel0->setObjectName("ClockOrGauge");
  panel0->addWidget(clock_);
  panel0->addWidget(gauge_);
  panel0->setFixedWidth(140);
  gauge_->setRange(0, 100);
  gauge_->setTextVisible(true);
  clock_->setAlignment(Qt::AlignCenter);
  cancelExport_->hide();
  connect(cancelExport_, &QPushButton::clicked, this, &TLogObjForm::CancelExport);
  status->addWidget(panel0);
  status->addWidget(cancelExport_);
  status->addWidget(statisticsPanel_, 1);
  auto* tick = new QTimer(this);
  connect(tick, &QTimer::timeout, this,
          [this] { clock_->setText(Q(FormatDateTime("hh:nn:ss", parts_.clock()))); });
  tick->start(1000);
  clock_->setText(Q(FormatDateTime("hh:nn:ss", parts_.clock())));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->setMenuBar(new QMenuBar(this));
  layout->addWidget(topLine_);
  layout->addWidget(view_, 1);
  layout->addWidget(status);
  BuildMenu();

  packProgress_->setObjectName("PackProgress");
  packProgress_->setWindowTitle("Progress");
  packProgress_->setRange(0, 100);
  packProgress_->setAutoReset(false);
  packProgress_->setAutoClose(false);
  packProgress_->reset();
  connect(packProgress_, &QProgressDialog::canceled, this, [this] { backup_.Cancel(); });
  workProgress_->setObjectName("WorkProgress");
  workProgress_->setWindowModality(Qt::WindowModal);
  workProgress_->setRange(0, 100);
  workProgress_->setAutoReset(false);
  workProgress_->setAutoClose(false);
  workProgress_->setMinimumDuration(0);
  workProgress_->reset();
  workProgress_->hide();

  arcForm_->OpenArchive = [this](const std::string& archive) { DoOpenUserFile(archive); };
  arcForm_->ShowHelp = [this](int topic) {
    if (ShowHelp) ShowHelp(topic);
  };

  Prompts.OpenFile = [this](const QString& folder, const QString& filter) {
    return QFileDialog::getOpenFileName(this, {}, folder, filter);
  };
  Prompts.SaveFile = [this](const QString& filter, const QStringList& suffixes) {
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filter.split(";;"));
    dialog.setDefaultSuffix(suffixes.value(0));
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& chosen) {
      dialog.setDefaultSuffix(suffixes.value(static_cast<int>(dialog.nameFilters().indexOf(chosen))));
    });
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
  };
  Prompts.Box = [this](QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons) {
    const QString title = QApplication::applicationName();
    // The viewer's one question, clearing the log, sits on Ctrl+C.
    if (buttons == (QMessageBox::Yes | QMessageBox::No))
      return AskBeforeLoss(this, icon, title, text) ? QMessageBox::Yes : QMessageBox::No;
    return static_cast<QMessageBox::StandardButton>(QMessageBox(icon, title, text, buttons, this).exec());
  };

  Translate();
  AttachLogEvents();
  log_.SetOpenMode(logRead);
  AttachArchiveEvents();
  ReadFilterSettings();
}

TLogObjForm::~TLogObjForm() {
  DeleteTemporaryFiles();
}

void TLogObjForm::BuildMenu() {
  auto* bar = qobject_cast<QMenuBar*>(layout()->menuBar());
  auto action = [this](QMenu* menu, const char* name, QKeySequence key, auto handler) {
    auto* a = menu->addAction(QString());
    a->setObjectName(name);
    a->setShortcut(key);
    connect(a, &QAction::triggered, this, handler);
    return a;
  };
  fileMenu_ = bar->addMenu(QString());
  fileMenu_->setObjectName("FileItem");
  action(fileMenu_, "OpenItem", QKeySequence(Qt::CTRL | Qt::Key_O), [this] { OpenActionExecute(); });
  action(fileMenu_, "SaveAsItem", QKeySequence(Qt::CTRL | Qt::Key_S), [this] { SaveAsActionExecute(); });
  action(fileMenu_, "CurrentItem", QKeySequence(Qt::CTRL | Qt::Key_T), [this] { CurrentActionExecute(); });
  exportMenu_ = fileMenu_->addMenu(QString());
  exportMenu_->setObjectName("ExportItem");
  for (size_t i = 0; i < exportActions_.size(); ++i)
    exportActions_[i] = action(exportMenu_, logtext::ExportForms[i].key.data(), {},
                               [this, i] { ExportActionExecute(kExportMenuTypes[i]); });
  fileMenu_->addSeparator();
  action(fileMenu_, "ClearItem", QKeySequence(Qt::CTRL | Qt::Key_C), [this] { ClearActionExecute(); });
  connect(fileMenu_, &QMenu::aboutToShow, this, &TLogObjForm::FileItemPopup);
  auto top = [&](const char* name, QKeySequence key, auto handler) {
    auto* a = bar->addAction(QString());
    a->setObjectName(name);
    a->setShortcut(key);
    connect(a, &QAction::triggered, this, handler);
    addAction(a);  // its shortcut works without the menu open
  };
  top("FilterItem", {}, [this] { FilterActionExecute(); });
  top("ArcItem", {}, [this] { ArcActionExecute(); });
  top("HelpItem", QKeySequence(Qt::Key_F1), [this] {
    if (ShowHelp) ShowHelp(kHelpTopic);
  });
  // The shortcuts of the "Файл" items work with the menu closed as well.
  addActions(fileMenu_->actions());
}

QAction* TLogObjForm::Action(const char* name) const {
  for (QAction* a : findChildren<QAction*>())
    if (a->objectName() == QLatin1String(name)) return a;
  return nullptr;
}

void TLogObjForm::Translate() {
  auto set = [this](const char* name, const TextDefault& text) {
    if (QAction* a = Action(name)) a->setText(Q(Text(text)));
  };
  fileMenu_->setTitle(Q(Text(logtext::FileItem)));
  exportMenu_->setTitle(Q(Text(logtext::ExportItem)));
  set("OpenItem", logtext::OpenItem);
  set("SaveAsItem", logtext::SaveAsItem);
  set("CurrentItem", logtext::CurrentItem);
  for (size_t i = 0; i < exportActions_.size(); ++i)
    exportActions_[i]->setText(Q(Text(logtext::ExportForms[i])));
  set("ClearItem", logtext::ClearItem);
  set("FilterItem", kLogObjFilterItem);
  set("ArcItem", logtext::ArcItem);
  set("HelpItem", logtext::HelpItem);
  cancelExport_->setText(Q(Text(kOptionCancelCaption)));
  packProgress_->setCancelButtonText(Q(Text(kOptionCancelCaption)));
  workProgress_->setCancelButtonText(Q(Text(kOptionCancelCaption)));
  workProgress_->setWindowTitle(Q(Text(kMainLogOptCaption)));
  if (!log_.GetOpen()) setWindowTitle(Q(Text(kMainLogOptCaption)));
}

TTempFormat TLogObjForm::Scale() const {
  return viewing_.unit;
}

void TLogObjForm::AttachLogEvents() {
  log_.OnFilenameQuery = [this](TObject*, TLogType type, std::string& name) {
    name = userFile_.empty() ? LogHost::FileNameFor(parts_.logs, type, name) : userFile_;
  };
  log_.OnBeforeOpenLog = [this](TObject*) {
    SetBusy(true);
    WorkBegins();
  };
  log_.OnWorkProgress = [this](TObject*, int percent, bool& cancel) { WorkProgress(percent, cancel); };
  log_.OnOpenLog = [this](TObject*) { LogOpened(); };
  log_.OnCloseLog = [this](TObject*) { LogClosed(); };
  log_.OnError = [this](TObject*, int code, const std::string& text) { LogError(code, text); };
  // Every column's key is made of the reading the scan found: the sorts never read the file again.
  log_.CustomSortKeyReads = SortKeyReads::Reading;
  log_.OnCustomSortKey = [this](TObject*, const TLogItem& item, bool ascending, double& key) {
    if (sortColumn_ == 4) {
      key = TemperatureSortKey(item, ascending);
      return;
    }
    // Columns 5 and 6 sort descending: readings in the alarm state of the column come first.
    key = (sortColumn_ == 5 && item.AlarmState > 0) || (sortColumn_ == 6 && item.AlarmState < 0) ? 1 : 0;
  };
  log_.OnSortBegin = [this](TObject*) {
    SetBusy(true);
    WorkBegins();
  };
  log_.OnSortEnd = [this](TObject*) {
    WorkEnds();
    SetBusy(false);
  };
  log_.OnExportStart = [this](TObject*) {
    savedStatus_ = statisticsPanel_->text();
    statisticsPanel_->setText(Q(texts_.Text(kLogObjExportStr, {exportTarget_})));
    qobject_cast<QStackedWidget*>(gauge_->parentWidget())->setCurrentWidget(gauge_);
    gauge_->setValue(0);
    cancelExport_->show();
    EnableCommands(false);
    SetBusy(true);
  };
  log_.OnExportProgress = [this](TObject*, int percent) {
    gauge_->setValue(percent);
    QCoreApplication::processEvents();
    if (exportCancelled_) throw ExportStopped{};
  };
  log_.OnExportEnd = [this](TObject*) {
    qobject_cast<QStackedWidget*>(gauge_->parentWidget())->setCurrentWidget(clock_);
    cancelExport_->hide();
    EnableCommands(true);
    SetBusy(false);
    statisticsPanel_->setText(savedStatus_);
  };
}

void TLogObjForm::AttachArchiveEvents() {
  TBackupFile& backup = backup_;
  MakeLogArchiver(backup);
  auto start = [this](TObject*) {
    if (!isVisible()) return;
    packProgress_->setCancelButtonText(Q(Text(kOptionCancelCaption)));
    packProgress_->setValue(0);
    packProgress_->show();
  };
  backup.OnBackupStart = start;
  backup.OnRestoreStart = start;
  backup.OnProgress = [this](TObject*, const std::string&, int, int filePercent, bool&) {
    if (!packProgress_->isVisible()) return;
    packProgress_->setValue(filePercent);
    QCoreApplication::processEvents();
  };
  backup.OnBackupEnd = [this](TObject*) { packProgress_->hide(); };
  backup.OnRestoreEnd = backup.OnBackupEnd;
  backup.OnCancel = [this](TObject*) {
    packProgress_->hide();
    Box(QMessageBox::Critical, Q(texts_.Message(Msg::CancelledByUser)));
  };
}

void TLogObjForm::ReadFilterSettings() {
  const LogFilterSettings settings = parts_.store.Filter(parts_.clock());
  const TNotifyEvent opened = std::exchange(log_.OnOpenLog, nullptr);
  TLogFilter& filter = log_.Filter();
  filter.LogDateTime().SetMaxDate(settings.MaxDate);
  filter.LogDateTime().SetMinDate(settings.MinDate);
  filter.LogDateTime().SetMaxTime(settings.MaxTime);
  filter.LogDateTime().SetMinTime(settings.MinTime);
  filter.SetSensorName(settings.SensorName);
  flags_.Option = settings.Option;
  flags_.ApplyTo(log_);
  log_.OnOpenLog = opened;
}

void TLogObjForm::EnableCommands(bool enabled) {
  // The window itself stays enabled: the progress boxes it owns must take the operator's cancel.
  layout()->menuBar()->setEnabled(enabled);
  view_->setEnabled(enabled);
  for (QAction* a : actions())
    a->setEnabled(enabled);
  if (enabled) FileItemPopup();
}

void TLogObjForm::SetBusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void TLogObjForm::WorkBegins() {
  model_->SetPaused(true);
  view_->viewport()->setUpdatesEnabled(false);
}

void TLogObjForm::WorkProgress(int percent, bool& cancel) {
  // Shown from the first report on: short work is over before it.
  if (!workProgress_->isVisible()) workProgress_->show();
  workProgress_->setValue(percent);
  QCoreApplication::processEvents();
  cancel = workProgress_->wasCanceled();
}

void TLogObjForm::WorkEnds() {
  workProgress_->reset();
  workProgress_->hide();
  view_->viewport()->setUpdatesEnabled(true);
  model_->SetPaused(false);
}

void TLogObjForm::LogOpened() {
  WorkEnds();
  SetBusy(false);
  const std::string& name = log_.GetFileName();
  const std::string shown =
      UpperCase(fs::path(name).extension().string()) == UpperCase(std::string(".") + kTempExtension)
          ? userArchive_
          : name;
  setWindowTitle(Q(Text(kMainLogOptCaption) + " (" + shown + ")"));
  statistics_ = ComputeStatistics(log_, Scale());
  const TextDefault summary = MessageDefault(Msg::LogSummary);
  topLine_->setText(Q(texts_.Text(summary, {FormatDateTime("dd-mm-yyyy hh:nn:ss", log_.CreateTime()),
                                            FormatDateTime("dd-mm-yyyy hh:nn:ss", log_.CloseTime()),
                                            static_cast<int64_t>(log_.Count())}) +
                      " " + Text(kLogObjFilterItem) + ":" +
                      texts_.Message(log_.GetFiltered() ? Msg::SwitchedOn : Msg::SwitchedOff)));
  const TTempFormat scale = Scale();
  statisticsPanel_->setText(
      log_.Count() < 1
          ? QString()
          : Q(texts_.Message(Msg::CycleStatistics, {FormatTemperature(scale, 3, statistics_.MaxTemp),
                                                    FormatTemperature(scale, 3, statistics_.MinTemp),
                                                    FormatTemperature(scale, 3, statistics_.AvgTemp)})));
  model_->Reload(scale, statistics_, LogColumnCaptions(texts_));
  FileItemPopup();
}

void TLogObjForm::LogClosed() {
  WorkEnds();
  setWindowTitle(Q(Text(kMainLogOptCaption)));
  topLine_->clear();
  statisticsPanel_->clear();
  model_->Reload(Scale(), statistics_, LogColumnCaptions(texts_));
  FileItemPopup();
}

void TLogObjForm::LogError(int code, const std::string& text) {
  if (log_.GetOpenMode() == logRead) SetBusy(false);
  WorkEnds();
  if (code == kLogErrCancelled) {
    topLine_->setText(Q(texts_.Message(Msg::CancelledByUser)));
    return;
  }
  // A damaged user file falls back to the current log; the current log itself would fail again.
  if (code != kLogErrNotLog || userFile_.empty()) {
    topLine_->setText(Q(text));
    return;
  }
  Box(QMessageBox::Critical, Q(log_.GetFileName() + "\r" + texts_.Message(Msg::NotALog)));
  userFile_.clear();
  ShowCurrentLog();
}

// Reopens for reading, or opens a log that failed to open before.
void TLogObjForm::ShowCurrentLog() {
  const bool wasOpen = log_.GetOpen();
  log_.SetOpenMode(logRead);
  if (!wasOpen) log_.SetOpen(true);
}

void TLogObjForm::Journal(Msg message, const std::string& extra) {
  parts_.journal(texts_.Message(message), extra);
}

QMessageBox::StandardButton TLogObjForm::Box(QMessageBox::Icon icon, const QString& text,
                                             QMessageBox::StandardButtons buttons) {
  return Prompts.Box(icon, text, buttons);
}

void TLogObjForm::Open(const LogViewing& viewing, std::function<void()> closed) {
  if (isVisible()) return;
  FormShow(viewing);
  ShowModal(*this, [this, closed = std::move(closed)] {
    FormClose();
    closed();
  });
}

void TLogObjForm::FormShow(const LogViewing& viewing) {
  viewing_ = viewing;
  Translate();
  userFile_.clear();
  log_.SetLogType(viewing.logType);
  ShowCurrentLog();
  // Workbooks and documents are written by the station itself; the document item stays hidden as ever.
  exportActions_[3]->setEnabled(true);
  exportActions_[4]->setVisible(false);
  Journal(Msg::LogViewStarted, log_.GetFileName());
}

void TLogObjForm::FormClose() {
  userFile_.clear();
  log_.SetOpen(false);
  DeleteTemporaryFiles();
}

void TLogObjForm::DeleteTemporaryFiles() {
  temp_.RemoveGenerated(log_.GetOpen() ? log_.GetFileName() : std::string());
}

// Also after every change of the list, so that the shortcuts follow the same rules as the menu.
void TLogObjForm::FileItemPopup() {
  const bool items = log_.Count() > 0;
  exportMenu_->setEnabled(items);
  exportMenu_->menuAction()->setEnabled(items);
  Action("SaveAsItem")->setEnabled(items);
  Action("ClearItem")->setEnabled(items && userFile_.empty());
  Action("CurrentItem")->setEnabled(!userFile_.empty());
}

void TLogObjForm::OpenActionExecute() {
  const QString folder = Q(fs::path(log_.GetFileName()).parent_path().string());
  const QString path = Prompts.OpenFile(folder, QtFileFilter(Text(logtext::OpenFilter)));
  if (!path.isEmpty()) DoOpenUserFile(path.toStdString());
}

void TLogObjForm::DoOpenUserFile(const std::string& path) {
  if (path == log_.GetFileName()) return;
  EnableCommands(false);
  SetBusy(true);
  std::string shown;
  const std::string archiveBefore = userArchive_;
  if (TDSLog::IsLogFile(path)) {
    shown = path;
  } else if (backup_.ReadInfo(path) == 0) {
    const std::string restored = temp_.GenerateName();
    userArchive_ = path;
    if (backup_.Restore(path, restored, 0) == 0) shown = restored;
  }
  if (!shown.empty()) {
    const std::string fileBefore = std::exchange(userFile_, shown);
    log_.SetOpenMode(logRead);
    if (log_.Cancelled()) {  // the list shows the file of before again
      userFile_ = fileBefore;
      userArchive_ = archiveBefore;
    } else {
      Journal(Msg::UserLogOpened, path);
    }
    DeleteTemporaryFiles();
  } else {
    SetBusy(false);
    Box(QMessageBox::Critical, Q(path + "\r" + texts_.Message(Msg::NotALog)));
    DeleteTemporaryFiles();
  }
  EnableCommands(true);
  SetBusy(false);
}

void TLogObjForm::CurrentActionExecute() {
  userFile_.clear();
  ShowCurrentLog();
  DeleteTemporaryFiles();
}

bool TLogObjForm::Pack(const std::string& source, const std::string& archive, int32_t userParam) {
  packProgress_->setLabelText(Q(archive));
  return PackLogArchive(backup_, {source}, archive, viewing_.compression, userParam) == 0;
}

void TLogObjForm::SaveAsActionExecute() {
  const QString chosen =
      Prompts.SaveFile(QtFileFilter(Text(logtext::SaveAsFilter)), QStringList{"log", "afw"});
  if (chosen.isEmpty()) return;
  const std::string target = chosen.toStdString();
  bool saved = false;
  if (UpperCase(fs::path(target).extension().string()) != ".AFW") {
    saved = ReplaceWith(log_.GetFileName(), target);
  } else {
    const std::string packed = temp_.GenerateName();
    saved = Pack(log_.GetFileName(), packed, log_.Count()) && ReplaceWith(packed, target);
    DeleteTemporaryFiles();
  }
  if (!saved) Box(QMessageBox::Critical, Q(texts_.Text(kLogObjExportError, {"\r" + target})));
}

void TLogObjForm::ExportActionExecute(TLogExportType type) {
  size_t form = 0;
  while (kExportMenuTypes[form] != type)
    ++form;
  const QString chosen =
      Prompts.SaveFile(QtFileFilter(Text(kLogObjSaveFilters[form])), QStringList{kExportSuffixes[form]});
  if (chosen.isEmpty()) return;
  exportTarget_ = chosen.toStdString();
  // Written under a private name first, so that a cancelled or failed export leaves the target as it was.
  const std::string partial = temp_.GenerateName();
  const LogExportContent content(ExportedLog::Of(log_, flags_), texts_, Scale(), statistics_);
  content.Attach(log_);
  TLogExport& exporter = log_.LogExport();
  exporter.ExportType = type;
  exporter.FileName = partial;
  exportCancelled_ = false;
  const bool written = exporter.Execute() && !exportCancelled_ && ReplaceWith(partial, exportTarget_);
  log_.OnExportHeader = log_.OnExportColumn = nullptr;
  log_.OnExportItem = nullptr;
  std::error_code ec;
  fs::remove(partial, ec);
  if (exportCancelled_)
    Box(QMessageBox::Information, Q(texts_.Message(Msg::CancelledByUser)));
  else if (written)
    Box(QMessageBox::Information, Q(texts_.Text(kLogObjExportComplete, {"\r" + exportTarget_ + "\r"})));
  else
    Box(QMessageBox::Critical, Q(texts_.Text(kLogObjExportError, {"\r" + exportTarget_})));
}

void TLogObjForm::ClearActionExecute() {
  if (Box(QMessageBox::Warning, Q(texts_.Message(Msg::ClearLogQuestion)),
          QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
    log_.ClearLog();
}

void TLogObjForm::FilterActionExecute() {
  if (filterForm_->exec() != QDialog::Accepted) return;
  log_.SetOpen(false);
  ReadFilterSettings();
  log_.SetOpen(true);
  Journal(Msg::LogFilterChanged, {});
}

void TLogObjForm::ArcActionExecute() {
  arcForm_->exec();
}

void TLogObjForm::ColumnClick(int column) {
  if (column < 0 || column >= kLogColumnCount || log_.Count() == 0) return;
  const int columnBefore = sortColumn_;
  const bool ascendingBefore = ascending_;
  ascending_ = !ascending_;
  sortColumn_ = column;
  if (column >= 5) ascending_ = false;
  log_.Sort(kColumnSortKind[column], ascending_);
  if (log_.Cancelled()) {
    sortColumn_ = columnBefore;
    ascending_ = ascendingBefore;
    return;
  }
  view_->horizontalHeader()->setSortIndicatorShown(true);
  view_->horizontalHeader()->setSortIndicator(column, ascending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
  model_->Reload(Scale(), statistics_, LogColumnCaptions(texts_));
}

QString TLogObjForm::TopLine() const {
  return topLine_->text();
}

QString TLogObjForm::StatisticsText() const {
  return statisticsPanel_->text();
}

QString TLogObjForm::ClockText() const {
  return clock_->text();
}

bool TLogObjForm::GaugeShown() const {
  return qobject_cast<QStackedWidget*>(gauge_->parentWidget())->currentWidget() == gauge_;
}

int TLogObjForm::Gauge() const {
  return gauge_->value();
}

}  // namespace fw
