#pragma once
// Saving the chart as a picture and printing it (actions SavePicChart and PrintChart of TMainForm).
// Bitmaps are BMP and PNG; the vector pictures are SVG and PDF. The chosen name always takes the
// extension of the chosen kind. TMainForm writes Mes21 "График сохранен" with the saved name to the
// journal.

#include <QPrinter>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QCustomPlot;
class QPrintPreviewDialog;
class QWidget;

namespace fw {

enum class PictureFormat { Bmp, Png, Svg, Pdf };

struct PictureKind {
  PictureFormat format;
  const char* filter;     // as the save dialog lists it
  const char* extension;  // the default extension while this kind is chosen
};

// In the order of the save dialog's filter; the first is the default.
const std::array<PictureKind, 4>& PictureKinds();
const PictureKind& PictureKindOfFilter(const QString& filter);
// `name` with its extension (if any) replaced by `extension`.
QString WithExtension(const QString& name, const QString& extension);

bool SaveChartPicture(QCustomPlot& chart, const QString& path, PictureFormat format);
// Asks for a name (prompting before overwriting) and saves, then hands the saved name to `saved`. The
// dialog is modal without a loop of its own, so the station measures on behind it.
void SaveChartPictureDialog(QWidget* parent, QCustomPlot& chart,
                            std::function<void(const QString& path)> saved);

// Page setup, print preview and printing; the printer keeps the chosen page and margins between prints.
class ChartPrinter {
 public:
  ChartPrinter();
  // Opens the page-setup dialog; after OK the preview, from which the operator prints. Failures are
  // ignored, as a print is no station work. Both are modal without loops of their own.
  void PrintChartExecute(QWidget* parent, QCustomPlot& chart);
  // The preview of the chart on `printer`'s page; printing from it prints the chart.
  static std::unique_ptr<QPrintPreviewDialog> Preview(QPrinter& printer, QCustomPlot& chart, QWidget* parent);
  // Prints onto the page within its margins, keeping the chart's proportions.
  static bool Print(QPrinter& printer, QCustomPlot& chart);
  QPrinter& Printer() { return printer_; }

 private:
  QPrinter printer_;
};

}  // namespace fw
