#include "log/TextExport.h"

#include "base/Text.h"
#include "log/ExportTarget.h"
#include "log/MarkupText.h"

namespace fw {

namespace {

// Lines into the target in their encoding, through a buffer, so a million items never sit in memory at once.
// Each line is put together in the buffer itself, piece by piece.
class LineWriter {
 public:
  LineWriter(const std::string& fileName, TextEncoding encoding) : target_(fileName), encoding_(encoding) {
    buffer_.reserve(kFlushSize);
  }

  // Text from outside, in UTF-8.
  LineWriter& operator<<(std::string_view utf8) {
    if (encoding_ == TextEncoding::Utf8)
      buffer_ += utf8;
    else
      AppendCp1251(buffer_, utf8);
    return *this;
  }
  // The writer's own markup and separators, which are ASCII.
  LineWriter& Raw(std::string_view ascii) {
    buffer_ += ascii;
    return *this;
  }
  // Text from outside inside markup.
  LineWriter& Escaped(std::string_view utf8) {
    escaped_.clear();
    AppendMarkupEscaped(escaped_, utf8);
    return *this << escaped_;
  }
  void EndLine() {
    buffer_ += encoding_ == TextEncoding::Utf8 ? "\n" : "\r\n";
    if (buffer_.size() >= kFlushSize) Flush();
  }
  void Line(std::string_view utf8) {
    *this << utf8;
    EndLine();
  }
  // Every piece followed by the separator, on one line.
  void Joined(const std::vector<std::string>& pieces, std::string_view separator) {
    for (const std::string& piece : pieces)
      (*this << piece).Raw(separator);
    EndLine();
  }
  bool Finish() {
    Flush();
    return ok_ && target_.Commit();
  }
  bool IsOpen() const { return target_.IsOpen(); }

 private:
  static constexpr size_t kFlushSize = size_t{1} << 20;
  void Flush() {
    ok_ = ok_ && target_.Write(buffer_.data(), buffer_.size());
    buffer_.clear();
  }

  ExportTarget target_;
  TextEncoding encoding_;
  std::string buffer_;
  std::string escaped_;
  bool ok_ = true;
};

}  // namespace

bool WriteTextExport(ExportSource& source, const std::string& fileName, std::string_view separator,
                     TextEncoding encoding) {
  if (!source.HasItems()) return false;
  LineWriter out(fileName, encoding);
  if (!out.IsOpen()) return false;
  RunExportStep([&] {
    if (const TExportArray header = source.Header())
      for (const std::string& line : *header)
        out.Line(line);
  });
  RunExportStep([&] {
    if (const TExportArray columns = source.Columns()) out.Joined(*columns, separator);
  });
  RunExportStep([&] {
    const ExportRange range = source.Range();
    for (int k = 0; k < range.Count; ++k) {
      source.Progress(k);
      out.Joined(source.Cells(range.First + k), separator);
    }
  });
  return out.Finish();
}

bool WriteHtmlExport(ExportSource& source, const std::string& fileName, TextEncoding encoding) {
  if (!source.HasItems()) return false;
  LineWriter out(fileName, encoding);
  if (!out.IsOpen()) return false;
  std::vector<std::string> header;
  out.Line("<html><head><a name=0 a>");
  // Without it browsers guess the code page and show the Cyrillic as garbage.
  out.Line(std::string(R"(<meta http-equiv="Content-Type" content="text/html; charset=)") +
           (encoding == TextEncoding::Utf8 ? "utf-8" : "windows-1251") + "\">");
  RunExportStep([&] {
    header = source.Header().value_or(std::vector<std::string>{});
    for (size_t i = 0; i + 1 < header.size(); ++i)
      out.Line(header[i]);
  });
  out.Line("</head><body><br><hr>");
  out.Line("<table WIDTH=100% border=1> ");
  out.Line("<tr>");
  RunExportStep([&] {
    if (const TExportArray columns = source.Columns())
      for (const std::string& caption : *columns)
        out.Raw("<td ><tt>").Escaped(caption).Raw("</tt></td>").EndLine();
  });
  RunExportStep([&] {
    const ExportRange range = source.Range();
    for (int k = 0; k < range.Count; ++k) {
      out.Line("<tr>");
      const std::vector<std::string>& cells = source.Cells(range.First + k);
      source.Progress(k);
      for (const std::string& cell : cells)
        out.Raw("<td> <tt>").Escaped(cell).Raw("</tt></td >").EndLine();
      out.Line("</tr>");
    }
  });
  out.Line("</table>");
  out.Line("</B></a></p>");
  out.Line("<hr>");
  if (!header.empty()) out.Line(header.back());
  out.Line("</body></html>");
  return out.Finish();
}

}  // namespace fw
