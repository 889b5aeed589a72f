#pragma once
// The about box (AboutActionExecute): title "О программе " and the application title, the company, the
// product, "Версия: " and the version, the program icon, the operating system, the memory available and
// the licence.

#include <QDialog>

#include "station/StationTexts.h"

namespace fw {

inline constexpr char kVersionText[] = "1.1.0.2";

// Available memory in megabytes from /proc/meminfo; -1 when unknown.
long AvailableMemoryMb();

class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox(const StationTexts& texts, QWidget* parent = nullptr);
  QString Details() const { return details_; }

 private:
  QString details_;
};

}  // namespace fw
