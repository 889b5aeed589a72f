#pragma once
// The station without a window: nothing is drawn, and the questions only the operator could answer are
// reported on standard error and answered "no".

#include "station/SoundPlayer.h"
#include "station/StationView.h"

namespace fw::cli {

class HeadlessView : public QuestionsView {
 public:
  void NoSensorWarning(const std::string& text) override;
  void AskRetry(const std::string& text, std::function<void(bool)> answered) override;
};

// No sound card on a headless station: alarms are in the journal and the output lines.
class SilentPlayer : public SoundPlayer {
 public:
  void Play(const std::string&, bool) override {}
  void Stop() override {}
};

}  // namespace fw::cli
