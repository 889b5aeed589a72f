#pragma once
// TLogArcForm: the modal browser of the log archive folder. It lists the folder's sub-folders and files,
// shows the summary of the archive under the cursor, opens an archive in the log viewer on double-click,
// and sends selected files to the trash (Del) or erases them (Shift+Del). Every archive is read through
// the viewer's archive component.

#include <QDialog>
#include <QMessageBox>
#include <filesystem>
#include <functional>
#include <string>

#include "log/backup.h"
#include "station/StationTexts.h"

class QLabel;
class QListWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace fw {

class TLogArcForm : public QDialog {
  Q_OBJECT
 public:
  using Question = std::function<bool(const QString& text)>;

  TLogArcForm(TBackupFile& arcFile, std::filesystem::path folder, const StationTexts& texts,
              QWidget* parent = nullptr);

  // Double-click on a valid archive: the window closes and this opens the archive in the viewer.
  std::function<void(const std::string& archive)> OpenArchive;
  std::function<void(int topic)> ShowHelp;
  // Asks before files are deleted; tests answer for the operator.
  Question Confirm;
  std::function<void(const QString& text)> ErrorBox;

  // Rereads the folder tree and the file list.
  void Reload();
  // The summary of the focused file.
  void ArcViewChange();
  void ArcViewDblClick();
  // Del (to the trash) and Shift+Del (erased).
  void DeleteArc(bool recycle);

  QTableWidget* ArcInfo() const { return arcInfo_; }
  QTreeWidget* DirList() const { return dirList_; }
  QListWidget* ArcView() const { return arcView_; }
  QLabel* FolderLine() const { return folderLine_; }
  std::filesystem::path CurrentFolder() const { return current_; }
  void SetCurrentFolder(const std::filesystem::path& folder);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Translate();
  void FillFiles();
  void ClearInfo();
  std::filesystem::path FocusedFile() const;

  TBackupFile& arcFile_;
  std::filesystem::path root_;
  std::filesystem::path current_;
  const StationTexts& texts_;
  QTableWidget* arcInfo_;
  QTreeWidget* dirList_;
  QListWidget* arcView_;
  QLabel* folderLine_;
};

}  // namespace fw
