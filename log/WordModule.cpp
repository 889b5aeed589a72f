#include "log/WordModule.h"

#include <zip.h>

#include <algorithm>
#include <cstring>

#include "log/MarkupText.h"

namespace fw {

namespace {

constexpr const char* kContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/word/document.xml" ContentType="application/)"
    R"(vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
    R"(<Override PartName="/word/styles.xml" ContentType="application/)"
    R"(vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/></Types>)";

constexpr const char* kPackageRelations =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Target="word/document.xml" Type="http://schemas.openxmlformats.org/)"
    R"(officeDocument/2006/relationships/officeDocument"/></Relationships>)";

constexpr const char* kDocumentRelations =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Target="styles.xml" Type="http://schemas.openxmlformats.org/)"
    R"(officeDocument/2006/relationships/styles"/></Relationships>)";

// The defaults of a fresh Russian document: Times New Roman 12.
constexpr const char* kStyles =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:docDefaults>)"
    R"(<w:rPrDefault><w:rPr><w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman" )"
    R"(w:cs="Times New Roman" w:eastAsia="Times New Roman"/><w:sz w:val="24"/><w:lang w:val="ru-RU"/>)"
    R"(</w:rPr></w:rPrDefault><w:pPrDefault/></w:docDefaults></w:styles>)";

constexpr const char* kDocumentStart =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)";

// A4 with the margins of a fresh document; the table spans the text width.
constexpr const char* kDocumentEnd =
    R"(<w:p/><w:sectPr><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1134" w:right="850" )"
    R"(w:bottom="1134" w:left="1701" w:header="708" w:footer="708" w:gutter="0"/></w:sectPr>)"
    R"(</w:body></w:document>)";
constexpr int kTextWidth = 11906 - 1701 - 850;

struct RunStyle {
  int size;  // points
  bool bold;
  bool underline;
  const char* alignment;
};
constexpr RunStyle kHeadingStyle{18, true, true, "center"};
constexpr RunStyle kHeaderStyle{12, true, false, "center"};
constexpr RunStyle kLastHeaderStyle{10, false, false, "center"};
constexpr RunStyle kCaptionStyle{8, true, true, "center"};
constexpr RunStyle kCellStyle{8, false, false, "right"};

void AppendParagraph(std::string& out, std::string_view text, const RunStyle& style) {
  out += R"(<w:p><w:pPr><w:jc w:val=")";
  out += style.alignment;
  out += R"("/></w:pPr><w:r><w:rPr>)";
  if (style.bold) out += "<w:b/>";
  if (style.underline) out += R"(<w:u w:val="single"/>)";
  out += R"(<w:sz w:val=")";
  out += std::to_string(style.size * 2);
  out += R"("/></w:rPr><w:t xml:space="preserve">)";
  out += MarkupEscape(text);
  out += "</w:t></w:r></w:p>";
}

void AppendRow(std::string& out, const std::vector<std::string>& cells, size_t columns,
               const RunStyle& style) {
  out += "<w:tr>";
  for (size_t i = 0; i < columns; ++i) {
    out += "<w:tc>";
    if (i < cells.size())
      AppendParagraph(out, cells[i], style);
    else
      out += "<w:p/>";
    out += "</w:tc>";
  }
  out += "</w:tr>";
}

// The text of word/document.xml, made piece by piece as libzip reads it: the header paragraphs and the
// table opening first, then one table row per read.
class DocumentText {
 public:
  explicit DocumentText(ExportSource& source) : source_(source) {}

  // Up to `size` bytes of the document; 0 at its end.
  size_t Read(char* data, size_t size) {
    while (buffer_.size() - offset_ < size && stage_ != Stage::Done)
      Produce();
    const size_t n = std::min(size, buffer_.size() - offset_);
    std::memcpy(data, buffer_.data() + offset_, n);
    offset_ += n;
    return n;
  }

 private:
  enum class Stage { Start, Rows, Done };

  void Produce() {
    buffer_.erase(0, offset_);
    offset_ = 0;
    if (stage_ == Stage::Start) {
      Start();
    } else if (columns_ > 0 && row_ < range_.Count) {
      AddItemRow();
    } else {
      if (columns_ > 0) buffer_ += "</w:tbl>";
      buffer_ += kDocumentEnd;
      stage_ = Stage::Done;
    }
  }

  void Start() {
    buffer_ = kDocumentStart;
    TExportArray header;
    RunExportStep([&] { header = source_.Header(); });
    if (header) {
      for (size_t i = 0; i < header->size(); ++i) {
        const RunStyle& style = i == 0                    ? kHeadingStyle
                                : i + 1 == header->size() ? kLastHeaderStyle
                                                          : kHeaderStyle;
        AppendParagraph(buffer_, (*header)[i], style);
      }
    }
    RunExportStep([&] {
      range_ = source_.Range();
      const TExportArray captions = source_.Columns();
      if (!captions || captions->empty()) return;
      columns_ = captions->size();
      buffer_ += R"(<w:tbl><w:tblPr><w:tblW w:w="5000" w:type="pct"/><w:tblBorders>)";
      for (const char* edge : {"top", "left", "bottom", "right", "insideH", "insideV"})
        buffer_ += std::string("<w:") + edge + R"( w:val="single" w:sz="4" w:space="0" w:color="auto"/>)";
      buffer_ += R"(</w:tblBorders><w:tblLayout w:type="fixed"/></w:tblPr><w:tblGrid>)";
      const std::string column = R"(<w:gridCol w:w=")" + std::to_string(kTextWidth / columns_) + R"("/>)";
      for (size_t i = 0; i < columns_; ++i)
        buffer_ += column;
      buffer_ += "</w:tblGrid>";
      AppendRow(buffer_, *captions, columns_, kCaptionStyle);
    });
    stage_ = Stage::Rows;
  }

  // A failing item ends the filling; the table keeps its size, with the rows left empty.
  void AddItemRow() {
    std::vector<std::string> cells;
    if (filling_)
      filling_ = RunExportStep([&] {
        source_.Progress(row_);
        cells = source_.Cells(range_.First + row_);
      });
    AppendRow(buffer_, filling_ ? cells : std::vector<std::string>{}, columns_, kCellStyle);
    ++row_;
  }

  ExportSource& source_;
  Stage stage_ = Stage::Start;
  std::string buffer_;
  size_t offset_ = 0;
  ExportRange range_;
  size_t columns_ = 0;
  int row_ = 0;
  bool filling_ = true;
};

zip_int64_t ReadDocumentText(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto* text = static_cast<DocumentText*>(state);
  switch (command) {
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
      return 0;
    case ZIP_SOURCE_READ:
      return static_cast<zip_int64_t>(text->Read(static_cast<char*>(data), length));
    case ZIP_SOURCE_STAT:  // the size is known only at the end
      zip_stat_init(static_cast<zip_stat_t*>(data));
      return sizeof(zip_stat_t);
    case ZIP_SOURCE_SUPPORTS:
      return ZIP_SOURCE_SUPPORTS_READABLE;
    default:
      return -1;
  }
}

bool AddPart(zip_t* archive, const char* name, zip_source_t* part) {
  if (part && zip_file_add(archive, name, part, ZIP_FL_ENC_UTF_8) >= 0) return true;
  zip_source_free(part);
  return false;
}

bool AddFixedPart(zip_t* archive, const char* name, const char* text) {
  return AddPart(archive, name, zip_source_buffer(archive, text, std::strlen(text), 0));
}

}  // namespace

bool WriteDocument(ExportSource& source, const std::string& fileName) {
  if (fileName.empty()) return false;
  int error = 0;
  // libzip writes beside the target and renames at the end, so a failure leaves no half file.
  zip_t* archive = zip_open(fileName.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) return false;
  DocumentText document(source);
  const bool added =
      AddFixedPart(archive, "[Content_Types].xml", kContentTypes) &&
      AddFixedPart(archive, "_rels/.rels", kPackageRelations) &&
      AddFixedPart(archive, "word/_rels/document.xml.rels", kDocumentRelations) &&
      AddFixedPart(archive, "word/styles.xml", kStyles) &&
      AddPart(archive, "word/document.xml", zip_source_function(archive, ReadDocumentText, &document));
  if (!added || zip_close(archive) != 0) {
    zip_discard(archive);
    return false;
  }
  return true;
}

}  // namespace fw
