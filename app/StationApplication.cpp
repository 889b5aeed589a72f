#include "app/StationApplication.h"

#include <QIcon>
#include <clocale>

namespace fw {

StationApplication::StationApplication(int& argc, char** argv) : QApplication(argc, argv) {
  std::setlocale(LC_NUMERIC, "C");
  setApplicationName(QStringLiteral("Frostwarden"));
  setOrganizationName(QStringLiteral("Frostwarden"));
  setWindowIcon(QIcon(QStringLiteral(":/icons/frostwarden.svg")));
  // Hidden to the tray, the station keeps running without a window.
  setQuitOnLastWindowClosed(false);
}

}  // namespace fw
