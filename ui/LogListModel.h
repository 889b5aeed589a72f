#pragma once
// The log viewer's virtual list: one row per item the log holds, every cell read from the file when the
// view draws it. Nothing per row is kept beyond the one row drawn last.

#include <QAbstractTableModel>
#include <QIcon>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "log/DSLog.h"
#include "station/LogExportContent.h"

namespace fw {

// The thermometer pictures of the list's cells, by their numbers in the thermometer image list.
namespace logpic {
inline constexpr int Error = 0;
inline constexpr int AboveFreezing = 1;
inline constexpr int BelowFreezing = 2;
inline constexpr int HighAlarm = 3;
inline constexpr int LowAlarm = 4;
inline constexpr int Maximum = 5;
inline constexpr int Minimum = 6;
inline constexpr int Freezing = 7;
}  // namespace logpic

inline constexpr int kLogColumnCount = 7;
inline constexpr int kLogColumnWidths[kLogColumnCount] = {80, 65, 100, 120, 150, 60, 60};
inline constexpr int kLogSerialColumn = 3;

// The picture of a cell of `column` for an item, or -1 for none.
int LogCellPicture(int column, const TLogItem& item, TTempFormat scale, const LogStatistics& statistics);

class LogListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  using PictureSource = std::function<QIcon(int number)>;

  LogListModel(const TDSLog& log, PictureSource pictures, QObject* parent = nullptr);

  // The rows anew from the log, with the scale, statistics and captions its cells need.
  void Reload(TTempFormat scale, const LogStatistics& statistics, std::vector<std::string> captions);
  // While the log is busy with long work the model reads nothing from it.
  void SetPaused(bool paused);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const std::vector<std::string>* Row(int row) const;

  const TDSLog& log_;
  PictureSource pictures_;
  TTempFormat scale_ = tfCelsius;
  LogStatistics statistics_;
  std::vector<std::string> captions_;
  int rows_ = 0;
  bool paused_ = false;
  // The row drawn last: a view asks for each of its cells in turn.
  mutable int cachedRow_ = -1;
  mutable std::optional<TLogItem> cachedItem_;
  mutable std::vector<std::string> cachedTexts_;
};

}  // namespace fw
