#include "station/MainFormTexts.h"

#include <string>
#include <vector>

#include "station/StationActions.h"

namespace fw {

std::span<const TextDefault> ActionTexts() {
  // The keys are composed once; the table points into them for the life of the program.
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> list;
    for (int a = 0; a < kActionCount; ++a) {
      const std::string name(ActionInfo(TStationAction(a)).name);
      list.push_back(name + ".Caption");
      list.push_back(name + ".Hint");
    }
    return list;
  }();
  static const std::vector<TextDefault> texts = [] {
    std::vector<TextDefault> list;
    for (int a = 0; a < kActionCount; ++a) {
      const StationActionInfo& info = ActionInfo(TStationAction(a));
      list.push_back({"TMainForm", keys[2 * a], info.caption});
      list.push_back({"TMainForm", keys[2 * a + 1], info.hint.empty() ? info.caption : info.hint});
    }
    return list;
  }();
  return texts;
}

}  // namespace fw
