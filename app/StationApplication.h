#pragma once
// The window program's application object. Qt takes the whole C locale from the desktop; numbers meant for
// machines (workbook cells, JSON) are printed by C libraries, so they keep the point of the "C" locale,
// while the operator's numbers take the station's own separator.

#include <QApplication>

namespace fw {

class StationApplication : public QApplication {
 public:
  StationApplication(int& argc, char** argv);
};

}  // namespace fw
