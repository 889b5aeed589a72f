/*
 * Serves the log viewer's cells on demand. Reload fixes the row count, scale, statistics and
 * captions; data then asks Row for the texts of a row, and Row keeps the last item and its texts
 * so that the other cells and the pictures of that row reuse them. While paused, Row returns
 * nothing and cells come out empty, though the row count stays. Reload ends a pause as well.
 */
#include "ui/LogListModel.h"

#include "log/ReadingRules.h"

namespace fw {

namespace {

// Zero Celsius in the displayed scale, so that the comparison below holds in each scale.
double FreezingPoint(TTempFormat scale) {
  return ConvertTemperature(tfCelsius, scale, 0);
}

// The serial number, the temperature and the limits stand to the right.
QVariant Alignment(int column) {
  return static_cast<int>((column >= 3 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

}  // namespace

// Columns 5 and 6 read the item's sensor, so it must be set.
int LogCellPicture(int column, const TLogItem& item, TTempFormat scale, const LogStatistics& statistics) {
  switch (column) {
    case 4: {
      const double t = DisplayTemperature(item, scale);
      if (t <= -kReadingOffset) return logpic::Error;
      // Compared for exact equality, so the statistics must be in the same scale as the cell. The
      // minimum is tested first: if all readings are equal, they show the minimum picture.
      if (t == statistics.MinTemp) return logpic::Minimum;
      if (t == statistics.MaxTemp) return logpic::Maximum;
      const double freezing = FreezingPoint(scale);
      return t > freezing ? logpic::AboveFreezing : t < freezing ? logpic::BelowFreezing : logpic::Freezing;
    }
    case 5:
      return ReadingAlarmState(Family(*item.Sensor), item.Data) > 0 ? logpic::HighAlarm : -1;
    case 6:
      return ReadingAlarmState(Family(*item.Sensor), item.Data) < 0 ? logpic::LowAlarm : -1;
    default:
      return -1;
  }
}

LogListModel::LogListModel(const TDSLog& log, PictureSource pictures, QObject* parent)
    : QAbstractTableModel(parent), log_(log), pictures_(std::move(pictures)) {}

void LogListModel::Reload(TTempFormat scale, const LogStatistics& statistics,
                          std::vector<std::string> captions) {
  beginResetModel();
  scale_ = scale;
  statistics_ = statistics;
  captions_ = std::move(captions);
  rows_ = log_.GetOpen() && log_.GetOpenMode() == logRead ? log_.Count() : 0;
  // After a sort or reopen the same row number can mean another item, so the cached row must go.
  cachedRow_ = -1;
  cachedItem_.reset();
  paused_ = false;
  endResetModel();
}

void LogListModel::SetPaused(bool paused) {
  paused_ = paused;
  cachedRow_ = -1;
  cachedItem_.reset();
}

int LogListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

int LogListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kLogColumnCount;
}

const std::vector<std::string>* LogListModel::Row(int row) const {
  if (paused_ || row < 0 || row >= rows_) return nullptr;
  if (row != cachedRow_) {
    // Set before the read, so a row that could not be read is remembered too and not tried again
    // for its other cells.
    cachedRow_ = row;
    cachedItem_ = log_.Items(row);
    cachedTexts_ = cachedItem_ ? LogItemTexts(*cachedItem_, scale_) : std::vector<std::string>{};
  }
  return cachedItem_ ? &cachedTexts_ : nullptr;
}

QVariant LogListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int column = index.column();
  if (role == Qt::TextAlignmentRole) return Alignment(column);
  if (role != Qt::DisplayRole && role != Qt::DecorationRole) return {};
  const std::vector<std::string>* texts = Row(index.row());
  if (!texts) return {};
  if (role == Qt::DisplayRole) return QString::fromStdString((*texts)[static_cast<size_t>(column)]);
  // A non-null result from Row means cachedItem_ holds this very row.
  const int picture = LogCellPicture(column, *cachedItem_, scale_, statistics_);
  if (picture < 0 || !pictures_) return {};
  return pictures_(picture);
}

QVariant LogListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kLogColumnCount) return {};
  if (role == Qt::TextAlignmentRole) return Alignment(section);
  if (role != Qt::DisplayRole || static_cast<size_t>(section) >= captions_.size()) return {};
  return QString::fromStdString(captions_[static_cast<size_t>(section)]);
}

}  // namespace fw
