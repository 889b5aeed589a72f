/*
 * Checks that a live chart can be saved as a bitmap, PNG, PDF or SVG file, printed and previewed,
 * and that file names and dialog filters lead to the right picture kind. The file tests share a
 * fixture that fills one chart with twenty points, and they recognise an output by its leading
 * bytes instead of decoding the picture.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>

#include "app/ChartExport.h"
#include "app/LiveChart.h"
#include "tests/gui/SensorFixtures.h"

namespace fw {
namespace {

TEST(ChartExport, NameTakesTheExtensionOfTheChosenKind) {
  // The last suffix of the file name is replaced, so chart.2024.bmp keeps its .2024, and the dot
  // in the folder name v1.0 is not taken for a suffix.
  const std::pair<QString, QString> cases[] = {
      {"/tmp/chart", "/tmp/chart.png"},
      {"/tmp/chart.bmp", "/tmp/chart.png"},
      {"/tmp/chart.2024.bmp", "/tmp/chart.2024.png"},
      {"/tmp/v1.0/chart", "/tmp/v1.0/chart.png"},
  };
  for (const auto& [name, want] : cases)
    EXPECT_EQ(WithExtension(name, "png"), want) << name.toStdString();
}

TEST(ChartExport, EachFilterHasItsDefaultExtension) {
  EXPECT_STREQ(PictureKinds().front().extension, "bmp");  // bitmaps first, as the dialog opens
  for (const PictureKind& kind : PictureKinds())
    EXPECT_EQ(PictureKindOfFilter(QLatin1String(kind.filter)).format, kind.format);
  // A filter that matches no kind falls back to the bitmap.
  EXPECT_EQ(PictureKindOfFilter("Something (*.xyz)").format, PictureFormat::Bmp);
}

class ChartFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    chart.resize(640, 400);
    chart.PrepareChart(options);
    const SensorFacts sensor = Sensor("Hall");
    for (int i = 0; i < 20; ++i)
      chart.AddChartPoint(sensor, atNormal, 20 + i % 3);
    chart.Refresh();
  }
  // A file that cannot be opened gives an empty array, which then fails the comparison with the
  // expected bytes.
  QByteArray Head(const QString& path, int bytes) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
  }

  QTemporaryDir folder;
  ChartSettings options;
  LiveChart chart;
};

TEST_F(ChartFiles, SavesEachKindInItsOwnFormat) {
  const std::pair<PictureFormat, QByteArray> cases[] = {
      {PictureFormat::Bmp, "BM"},
      {PictureFormat::Png, "\x89PNG"},
      {PictureFormat::Pdf, "%PDF"},
  };
  for (const auto& [format, magic] : cases) {
    // The name carries no extension, so the format must come from the argument alone.
    const QString path = folder.filePath(QStringLiteral("chart%1").arg(static_cast<int>(format)));
    ASSERT_TRUE(SaveChartPicture(chart, path, format));
    EXPECT_EQ(Head(path, static_cast<int>(magic.size())), magic);
  }
  const QString svg = folder.filePath("chart.svg");
  ASSERT_TRUE(SaveChartPicture(chart, svg, PictureFormat::Svg));
  // SVG is text that may begin with an XML declaration, so the tag is looked for within the first
  // 4096 bytes.
  EXPECT_TRUE(Head(svg, 4096).contains("<svg"));
  EXPECT_FALSE(SaveChartPicture(chart, folder.filePath("missing/chart.png"), PictureFormat::Png));
}

TEST_F(ChartFiles, PrintsOntoThePage) {
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(folder.filePath("printed.pdf"));
  ASSERT_TRUE(ChartPrinter::Print(printer, chart));
  EXPECT_EQ(Head(folder.filePath("printed.pdf"), 4), "%PDF");
}

TEST_F(ChartFiles, PreviewShowsTheChartOnOnePage) {
  QPrinter printer;
  const auto preview = ChartPrinter::Preview(printer, chart, nullptr);
  auto* pages = preview->findChild<QPrintPreviewWidget*>();
  ASSERT_NE(pages, nullptr);
  // The dialog is never shown, so the widget has to be told to produce its pages before they can
  // be counted.
  pages->updatePreview();
  EXPECT_EQ(pages->pageCount(), 1);
}

}  // namespace
}  // namespace fw
