#include "ui/LogArcUnit.h"

#include <QAction>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <system_error>
#include <vector>

#include "base/DateTime.h"
#include "base/Format.h"
#include "station/LogWindowTexts.h"
#include "station/WindowTexts.h"
#include "ui/Questions.h"

namespace fw {

namespace fs = std::filesystem;

namespace {

constexpr int kHelpTopic = 30;
constexpr int kPathRole = Qt::UserRole;

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

QString PathText(const fs::path& path) {
  return QString::fromStdString(path.string());
}

std::vector<fs::path> Entries(const fs::path& folder, bool folders) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    if (it->is_directory(kind) == folders) found.push_back(it->path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

void AddFolders(QTreeWidgetItem* parent, const fs::path& folder) {
  for (const fs::path& sub : Entries(folder, true)) {
    auto* item = new QTreeWidgetItem(parent, {PathText(sub.filename())});
    item->setData(0, kPathRole, PathText(sub));
    AddFolders(item, sub);
  }
}

}  // namespace

TLogArcForm::TLogArcForm(TBackupFile& arcFile, fs::path folder, const StationTexts& texts, QWidget* parent)
    : QDialog(parent),
      arcFile_(arcFile),
      root_(std::move(folder)),
      current_(root_),
      texts_(texts),
      arcInfo_(new QTableWidget(6, 2, this)),
      dirList_(new QTreeWidget(this)),
      arcView_(new QListWidget(this)),
      folderLine_(new QLabel(this)) {
  setObjectName("LogArcForm");
  resize(720, 480);
  arcInfo_->setObjectName("ArcInfo");
  arcInfo_->horizontalHeader()->hide();
  arcInfo_->verticalHeader()->hide();
  // The widths were chosen for a 13-pixel font; larger fonts get wider columns.
  const double scale = std::max(1.0, fontMetrics().height() / 13.0);
  arcInfo_->setColumnWidth(0, static_cast<int>(130 * scale));
  arcInfo_->setColumnWidth(1, static_cast<int>(300 * scale));
  arcInfo_->setWordWrap(false);
  arcInfo_->horizontalHeader()->setStretchLastSection(true);
  arcInfo_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  arcInfo_->setSelectionMode(QAbstractItemView::NoSelection);
  arcInfo_->setFixedHeight(6 * arcInfo_->verticalHeader()->defaultSectionSize() + 4);
  for (int row = 0; row < 6; ++row) {
    auto* title = new QTableWidgetItem();
    title->setBackground(palette().button());
    arcInfo_->setItem(row, 0, title);
    arcInfo_->setItem(row, 1, new QTableWidgetItem());
  }
  dirList_->setObjectName("DirList");
  dirList_->setHeaderHidden(true);
  arcView_->setObjectName("ArcView");
  arcView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  folderLine_->setObjectName("FolderLine");
  folderLine_->setWordWrap(true);

  auto* splitter = new QSplitter(this);
  splitter->addWidget(dirList_);
  splitter->addWidget(arcView_);
  splitter->setStretchFactor(1, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(arcInfo_);
  layout->addWidget(folderLine_);
  layout->addWidget(splitter, 1);

  connect(dirList_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (item) SetCurrentFolder(item->data(0, kPathRole).toString().toStdString());
  });
  connect(arcView_, &QListWidget::currentItemChanged, this, &TLogArcForm::ArcViewChange);
  connect(arcView_, &QListWidget::itemClicked, this, &TLogArcForm::ArcViewChange);
  connect(arcView_, &QListWidget::itemDoubleClicked, this, &TLogArcForm::ArcViewDblClick);
  auto action = [this](const char* name, QKeySequence key, auto handler) {
    auto* a = new QAction(this);
    a->setObjectName(name);
    a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    connect(a, &QAction::triggered, this, handler);
    addAction(a);
  };
  action("DelFileAction", QKeySequence(Qt::Key_Delete), [this] { DeleteArc(true); });
  action("EraseFileAction", QKeySequence(Qt::SHIFT | Qt::Key_Delete), [this] { DeleteArc(false); });
  action("HelpContext", QKeySequence(Qt::Key_F1), [this] {
    if (ShowHelp) ShowHelp(kHelpTopic);
  });
  Confirm = [this](const QString& text) {
    return AskBeforeLoss(this, QMessageBox::Question, windowTitle(), text);
  };
  ErrorBox = [this](const QString& text) { QMessageBox::critical(this, windowTitle(), text); };
  Translate();
}

void TLogArcForm::Translate() {
  setWindowTitle(Q(texts_.Text(logtext::ArcCaption)));
  const int width = arcInfo_->columnWidth(0);
  for (int row = 0; row < 6; ++row)
    arcInfo_->item(row, 0)->setText(Q(texts_.Text(logtext::ArcRows[static_cast<size_t>(row)])));
  // A translation may need more room than the width the window was built with.
  arcInfo_->resizeColumnToContents(0);
  arcInfo_->setColumnWidth(0, std::max(width, arcInfo_->columnWidth(0)));
}

void TLogArcForm::showEvent(QShowEvent* event) {
  Translate();
  Reload();
  QDialog::showEvent(event);
}

void TLogArcForm::Reload() {
  dirList_->clear();
  std::error_code ec;
  // The viewer creates the folder when it first archives a log; browsing it does not.
  if (!fs::is_directory(root_, ec)) {
    folderLine_->setText(Q(texts_.Text(logtext::ArcFolderMissing, {root_.string()})));
    current_ = root_;
    arcView_->clear();
    ClearInfo();
    return;
  }
  folderLine_->setText(PathText(current_));
  auto* top = new QTreeWidgetItem(dirList_, {PathText(root_.filename().empty() ? root_ : root_.filename())});
  top->setData(0, kPathRole, PathText(root_));
  AddFolders(top, root_);
  dirList_->expandAll();
  if (!fs::is_directory(current_, ec)) current_ = root_;
  FillFiles();
}

void TLogArcForm::SetCurrentFolder(const fs::path& folder) {
  if (folder == current_) return;
  current_ = folder;
  folderLine_->setText(PathText(current_));
  FillFiles();
}

void TLogArcForm::FillFiles() {
  arcView_->clear();
  for (const fs::path& file : Entries(current_, false)) {
    auto* item = new QListWidgetItem(PathText(file.filename()), arcView_);
    item->setData(kPathRole, PathText(file));
  }
  ClearInfo();
}

void TLogArcForm::ClearInfo() {
  for (int row = 0; row < 6; ++row)
    arcInfo_->item(row, 1)->setText({});
}

fs::path TLogArcForm::FocusedFile() const {
  const QListWidgetItem* item = arcView_->currentItem();
  return item ? fs::path(item->data(kPathRole).toString().toStdString()) : fs::path();
}

void TLogArcForm::ArcViewChange() {
  const fs::path file = FocusedFile();
  if (file.empty() || arcFile_.ReadInfo(file.string()) != 0) {
    ClearInfo();
    return;
  }
  auto kilobytes = [](int32_t bytes) {
    return Format("%2.3f", {static_cast<double>(static_cast<float>(bytes / 1024.0))}).value_or("");
  };
  const int level = arcFile_.Info().CompressionLevel;
  const std::string method =
      level >= 0 && level < 4 ? texts_.Text(kLogArcMethods[static_cast<size_t>(level)]) : std::string();
  const std::string values[6] = {
      kilobytes(arcFile_.ArchiveSize()),
      kilobytes(arcFile_.SourceSize()),
      method,
      Format("%2.3f", {static_cast<double>(100.0f - 100.0f * arcFile_.Ratio())}).value_or("") + "%",
      FormatDateTime("dd-mmmm-yyyy hh:nn:ss", arcFile_.Created()),
      std::to_string(arcFile_.UserParam()),
  };
  for (int row = 0; row < 6; ++row)
    arcInfo_->item(row, 1)->setText(Q(values[row]));
}

void TLogArcForm::ArcViewDblClick() {
  const fs::path file = FocusedFile();
  if (file.empty() || arcFile_.ReadInfo(file.string()) != 0) return;
  accept();
  if (OpenArchive) OpenArchive(file.string());
}

void TLogArcForm::DeleteArc(bool recycle) {
  std::vector<fs::path> files;
  for (int row = 0; row < arcView_->count(); ++row)
    if (arcView_->item(row)->isSelected())
      files.push_back(arcView_->item(row)->data(kPathRole).toString().toStdString());
  if (files.empty()) return;
  const TextDefault& question = recycle ? logtext::ArcTrashQuestion : logtext::ArcEraseQuestion;
  if (!Confirm(Q(texts_.Text(question, {static_cast<int64_t>(files.size())})))) return;
  for (const fs::path& file : files) {
    QFile entry(PathText(file));
    const bool done = recycle ? entry.moveToTrash() : entry.remove();
    if (!done) ErrorBox(Q(texts_.Text(logtext::ArcDeleteError, {file.string()})));
  }
  FillFiles();
}

}  // namespace fw
