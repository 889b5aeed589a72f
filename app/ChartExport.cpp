#include "app/ChartExport.h"

#include <qcustomplot.h>

#include <QFileDialog>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QSvgGenerator>

namespace fw {

const std::array<PictureKind, 4>& PictureKinds() {
  static const std::array<PictureKind, 4> kinds = {{
      {PictureFormat::Bmp, "Bitmaps (*.bmp)", "bmp"},
      {PictureFormat::Png, "PNG (*.png)", "png"},
      {PictureFormat::Svg, "SVG (*.svg)", "svg"},
      {PictureFormat::Pdf, "PDF (*.pdf)", "pdf"},
  }};
  return kinds;
}

const PictureKind& PictureKindOfFilter(const QString& filter) {
  for (const PictureKind& kind : PictureKinds())
    if (filter == QLatin1String(kind.filter)) return kind;
  return PictureKinds().front();
}

QString WithExtension(const QString& name, const QString& extension) {
  const QFileInfo file(name);
  const QString suffix = file.suffix();
  const QString stem = suffix.isEmpty() ? name : name.left(name.size() - suffix.size() - 1);
  return stem + "." + extension;
}

bool SaveChartPicture(QCustomPlot& chart, const QString& path, PictureFormat format) {
  switch (format) {
    case PictureFormat::Bmp:
      return chart.saveBmp(path);
    case PictureFormat::Png:
      return chart.savePng(path);
    case PictureFormat::Pdf:
      return chart.savePdf(path);
    case PictureFormat::Svg: {
      QSvgGenerator svg;
      svg.setFileName(path);
      svg.setSize(chart.size());
      svg.setViewBox(chart.rect());
      svg.setTitle(QStringLiteral("Frostwarden"));
      QCPPainter painter;
      if (!painter.begin(&svg)) return false;
      chart.toPainter(&painter, chart.width(), chart.height());
      return painter.end() && QFileInfo(path).size() > 0;
    }
  }
  return false;
}

void SaveChartPictureDialog(QWidget* parent, QCustomPlot& chart,
                            std::function<void(const QString& path)> saved) {
  auto* dialog = new QFileDialog(parent);
  QObject::connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
  dialog->setModal(true);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setOption(QFileDialog::DontUseNativeDialog);  // the default extension follows the filter
  QStringList filters;
  for (const PictureKind& kind : PictureKinds())
    filters << QLatin1String(kind.filter);
  dialog->setNameFilters(filters);
  dialog->setDefaultSuffix(QLatin1String(PictureKinds().front().extension));
  QObject::connect(dialog, &QFileDialog::filterSelected, dialog, [dialog](const QString& filter) {
    dialog->setDefaultSuffix(QLatin1String(PictureKindOfFilter(filter).extension));
  });
  QObject::connect(dialog, &QDialog::accepted, &chart, [dialog, &chart, saved = std::move(saved)] {
    if (dialog->selectedFiles().isEmpty()) return;
    const PictureKind& kind = PictureKindOfFilter(dialog->selectedNameFilter());
    const QString path = WithExtension(dialog->selectedFiles().front(), QLatin1String(kind.extension));
    if (SaveChartPicture(chart, path, kind.format)) saved(path);
  });
  dialog->show();
}

ChartPrinter::ChartPrinter() : printer_(QPrinter::HighResolution) {
  // The printer's smallest margins until the operator chooses others.
  QPageLayout layout = printer_.pageLayout();
  layout.setUnits(QPageLayout::Millimeter);
  layout.setMargins(layout.minimumMargins());
  printer_.setPageLayout(layout);
}

void ChartPrinter::PrintChartExecute(QWidget* parent, QCustomPlot& chart) {
  auto* setup = new QPageSetupDialog(&printer_, parent);
  QObject::connect(setup, &QDialog::finished, setup, &QObject::deleteLater);
  setup->setModal(true);
  QObject::connect(setup, &QDialog::accepted, &chart, [this, parent, &chart] {
    QPrintPreviewDialog* preview = Preview(printer_, chart, parent).release();
    QObject::connect(preview, &QDialog::finished, preview, &QObject::deleteLater);
    preview->setModal(true);
    preview->show();
  });
  setup->show();
}

std::unique_ptr<QPrintPreviewDialog> ChartPrinter::Preview(QPrinter& printer, QCustomPlot& chart,
                                                           QWidget* parent) {
  auto preview = std::make_unique<QPrintPreviewDialog>(&printer, parent);
  QObject::connect(preview.get(), &QPrintPreviewDialog::paintRequested, &chart,
                   [&chart](QPrinter* target) { Print(*target, chart); });
  return preview;
}

bool ChartPrinter::Print(QPrinter& printer, QCustomPlot& chart) {
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  if (page.isEmpty() || chart.width() <= 0 || chart.height() <= 0) return false;
  QCPPainter painter;
  if (!painter.begin(&printer)) return false;
  painter.setMode(QCPPainter::pmVectorized);
  painter.setMode(QCPPainter::pmNoCaching);
  const double scale = std::min(double(page.width()) / chart.width(), double(page.height()) / chart.height());
  painter.scale(scale, scale);
  chart.toPainter(&painter, chart.width(), chart.height());
  return painter.end();
}

}  // namespace fw
