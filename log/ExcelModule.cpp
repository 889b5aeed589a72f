#include "log/ExcelModule.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

#include "base/MachineNumbers.h"
#include "base/Text.h"
#include "log/ExportTarget.h"

namespace fw {

namespace {

struct Font {
  double size;
  bool bold;
};
constexpr Font kTitleFont{14, true};
constexpr Font kPeriodFont{12, true};
constexpr Font kInfoFont{10, false};
constexpr Font kCaptionFont{10, true};
constexpr Font kDataFont{8, false};

// Where a cell sits in a bordered range: its outline is medium, the lines between its rows thin (the
// automatic colour throughout), and it has no lines between columns.
struct Place {
  bool top, bottom, left, right;
};

class Formats {
 public:
  explicit Formats(lxw_workbook* workbook) : workbook_(workbook) {}

  lxw_format* Get(Font font, std::optional<Place> place = std::nullopt) {
    const auto key = std::make_tuple(font.size, font.bold, place.has_value(), place && place->top,
                                     place && place->bottom, place && place->left, place && place->right);
    lxw_format*& format = cache_[key];
    if (format) return format;
    format = workbook_add_format(workbook_);
    format_set_font_name(format, "Arial");
    format_set_font_size(format, font.size);
    if (font.bold) format_set_bold(format);
    if (place) {
      format_set_top(format, place->top ? LXW_BORDER_MEDIUM : LXW_BORDER_THIN);
      format_set_bottom(format, place->bottom ? LXW_BORDER_MEDIUM : LXW_BORDER_THIN);
      if (place->left) format_set_left(format, LXW_BORDER_MEDIUM);
      if (place->right) format_set_right(format, LXW_BORDER_MEDIUM);
    }
    return format;
  }

 private:
  lxw_workbook* workbook_;
  std::map<std::tuple<double, bool, bool, bool, bool, bool, bool>, lxw_format*> cache_;
};

// The width a column needs for `text` in `font`, in the workbook's character units.
double FittedWidth(const std::string& text, Font font) {
  return static_cast<double>(Utf8Length(text)) * font.size / 10.0 * (font.bold ? 1.1 : 1.0) + 1.0;
}

// Adds the sheets. In constant-memory mode each sheet's rows go through stdio to a temporary file, which
// the workbook reads back to compress it; with stdio's 4 KB buffer that cost a system call every few rows.
// The larger buffers given here must outlive the workbook's close.
class SheetMaker {
 public:
  explicit SheetMaker(lxw_workbook* workbook) : workbook_(workbook) {}

  lxw_worksheet* Add(const std::string& name) {
    const bool usable =
        !name.empty() && workbook_validate_sheet_name(workbook_, name.c_str()) == LXW_NO_ERROR;
    lxw_worksheet* sheet = workbook_add_worksheet(workbook_, usable ? name.c_str() : nullptr);
    if (sheet && sheet->optimize_tmpfile) {
      buffers_.push_back(std::make_unique<char[]>(kSpoolBuffer));
      std::setvbuf(sheet->optimize_tmpfile, buffers_.back().get(), _IOFBF, kSpoolBuffer);
    }
    return sheet;
  }

 private:
  static constexpr size_t kSpoolBuffer = size_t{256} << 10;
  lxw_workbook* workbook_;
  std::vector<std::unique_ptr<char[]>> buffers_;
};

// Sheet 1: header element i (from 2 on) in row i - 1, title and period larger and bold, all of them inside
// one bordered range whose column fits the longest text.
void WriteInfoSheet(lxw_worksheet* sheet, Formats& formats, const std::vector<std::string>& header) {
  const size_t first = 2;
  double width = 0;
  for (size_t i = first; i < header.size(); ++i) {
    const Font font = i == first ? kTitleFont : i == first + 1 ? kPeriodFont : kInfoFont;
    const auto row = static_cast<lxw_row_t>(i - first);
    const Place place{i == first, i + 1 == header.size(), true, true};
    worksheet_set_row(sheet, row, LXW_DEF_ROW_HEIGHT, formats.Get(font));
    worksheet_write_string(sheet, row, 0, header[i].c_str(), formats.Get(font, place));
    width = std::max(width, FittedWidth(header[i], font));
  }
  if (width > 0) worksheet_set_column(sheet, 0, 0, width, nullptr);
}

// The data sheets. The last row of a range gets the medium bottom line, so each row is held back until the
// next one (or the end) shows whether it is the last.
class DataSheets {
 public:
  DataSheets(SheetMaker& sheets, Formats& formats, std::string name, int rowsPerSheet)
      : sheets_(sheets), formats_(formats), name_(std::move(name)), rowsPerSheet_(rowsPerSheet) {}

  void Open(lxw_worksheet* sheet, std::optional<std::vector<std::string>> captions) {
    sheet_ = sheet;
    captions_ = std::move(captions);
    StartSheet();
  }
  // The width of the bordered range: the cell count of the log's first item.
  void SetColumns(size_t columns) { columns_ = columns; }

  void Add(std::vector<std::string> cells) {
    if (columns_ == 0) return;
    if (rowsOnSheet_ >= rowsPerSheet_) NextSheet();
    Hold({std::move(cells), false});
  }

  void Finish() {
    Release(true);
    for (size_t column = 0; column < widths_.size(); ++column)
      worksheet_set_column(sheet_, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column),
                           widths_[column], nullptr);
  }

 private:
  struct Row {
    std::vector<std::string> cells;
    bool caption;
  };

  void StartSheet() {
    rowsOnSheet_ = 0;
    widths_.clear();
    if (captions_) Hold({*captions_, true});
  }

  void NextSheet() {
    Finish();
    const std::string name = name_.empty() ? name_ : name_ + " " + std::to_string(++sheetNumber_);
    sheet_ = sheets_.Add(name);
    StartSheet();
  }

  void Hold(Row row) {
    Release(false);
    pending_ = std::move(row);
    ++rowsOnSheet_;
  }

  void Release(bool last) {
    if (!pending_) return;
    const auto row = static_cast<lxw_row_t>(rowsOnSheet_ - 1);
    const bool caption = pending_->caption;
    const Font font = caption ? kCaptionFont : kDataFont;
    if (caption) worksheet_set_row(sheet_, row, LXW_DEF_ROW_HEIGHT, formats_.Get(font));
    const size_t count = caption ? std::max(pending_->cells.size(), columns_) : columns_;
    widths_.resize(std::max(widths_.size(), columns_));
    for (size_t column = 0; column < count; ++column) {
      std::optional<Place> place;
      if (column < columns_) place = Place{row == 0, last, column == 0, column + 1 == columns_};
      lxw_format* format = formats_.Get(font, place);
      const auto col = static_cast<lxw_col_t>(column);
      if (column < pending_->cells.size()) {
        const std::string& text = pending_->cells[column];
        worksheet_write_string(sheet_, row, col, text.c_str(), format);
        if (column < columns_) widths_[column] = std::max(widths_[column], FittedWidth(text, font));
      } else {
        worksheet_write_blank(sheet_, row, col, format);
      }
    }
    pending_.reset();
  }

  SheetMaker& sheets_;
  Formats& formats_;
  std::string name_;
  int rowsPerSheet_;
  int sheetNumber_ = 1;
  lxw_worksheet* sheet_ = nullptr;
  std::optional<std::vector<std::string>> captions_;
  size_t columns_ = 0;
  int rowsOnSheet_ = 0;
  std::optional<Row> pending_;
  std::vector<double> widths_;
};

// Constant-memory mode spools each sheet's rows to a temporary file and does not check those writes (a full
// temporary folder would give a silently shortened sheet), so the spools are checked before saving.
bool SpoolsIntact(lxw_workbook* workbook) {
  bool intact = true;
  lxw_worksheet* sheet = nullptr;
  LXW_FOREACH_WORKSHEET(sheet, workbook) {
    if (FILE* spool = sheet->optimize_tmpfile)
      intact = std::fflush(spool) == 0 && !std::ferror(spool) && intact;
  }
  return intact;
}

}  // namespace

bool WriteWorkbook(ExportSource& source, const std::string& fileName, int rowsPerSheet) {
  const MachineNumbers points;  // the library prints widths and sizes with printf
  TExportArray header;
  RunExportStep([&] { header = source.Header(); });
  ExportTarget target(fileName);
  if (!target.IsOpen() || !target.Close()) return false;
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  lxw_workbook* workbook = workbook_new_opt(target.TemporaryName().c_str(), &options);
  if (!workbook) return false;

  auto element = [&](size_t i) { return header && header->size() > i ? (*header)[i] : std::string(); };
  Formats formats(workbook);
  SheetMaker maker(workbook);
  lxw_worksheet* info = maker.Add(header ? element(0) : "Страница1");
  lxw_worksheet* data = maker.Add(element(1));
  if (header) WriteInfoSheet(info, formats, *header);

  DataSheets sheets(maker, formats, element(1), std::max(rowsPerSheet, 2));
  TExportArray captions;
  RunExportStep([&] { captions = source.Columns(); });
  sheets.Open(data, captions);
  RunExportStep([&] {
    sheets.SetColumns(source.Cells(0).size());
    const ExportRange range = source.Range();
    for (int k = 0; k < range.Count; ++k) {
      source.Progress(k);
      sheets.Add(source.Cells(range.First + k));
    }
  });
  sheets.Finish();
  const bool spooled = SpoolsIntact(workbook);
  return workbook_close(workbook) == LXW_NO_ERROR && spooled && target.Commit();
}

}  // namespace fw
