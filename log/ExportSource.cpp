#include "log/ExportSource.h"

namespace fw {

bool RunExportStep(const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace fw
