#pragma once
// The journal window (TEventForm, "События"): it keeps the journal as the station last told it, and its
// list is told only the number of rows and asks for the texts of the rows it draws; showing sets the count
// to the journal's, closing sets it to 0; "Очистить" asks the station to clear the journal.

#include <QAbstractTableModel>
#include <QWidget>
#include <deque>
#include <functional>

#include "station/EventUnit.h"
#include "station/StationTexts.h"

class QAction;
class QTableView;

namespace fw {

class JournalModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit JournalModel(const std::deque<EventEntry>& journal, QObject* parent = nullptr);

  // The number of rows the list shows (the journal's count, or 0 while the window is closed).
  void SetRowCount(int rows);
  void SetHeaders(const QStringList& headers);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const std::deque<EventEntry>& journal_;  // newest first
  int rows_ = 0;
  QStringList headers_;
};

class TEventForm : public QWidget {
  Q_OBJECT
 public:
  TEventForm(const StationTexts& texts, std::function<void()> clear, QWidget* parent = nullptr);

  // After a language switch: the caption, the menu item and the column headers.
  void Translate();
  // The journal after a change; the row count follows it while the window is shown.
  void EventLogChange(const std::deque<EventEntry>& journal);
  void ClearItemClick();
  JournalModel& Model() { return model_; }
  QTableView* List() const { return list_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  const StationTexts& texts_;
  std::deque<EventEntry> journal_;
  std::function<void()> clearJournal_;
  JournalModel model_;
  QTableView* list_;
  QAction* clear_;
};

}  // namespace fw
