// Every window test runs inside one application object, made as the window program makes it, without a
// display.

#include <gtest/gtest.h>

#include <memory>

#include "app/StationApplication.h"
#include "base/Format.h"

namespace {

class QtApplication : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app_ = std::make_unique<fw::StationApplication>(argc_, argv_);
    fw::SetDecimalSeparator('.');
  }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char name_[16] = "fw_tests_gui";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<fw::StationApplication> app_;
};

const auto* const kApplication = ::testing::AddGlobalTestEnvironment(new QtApplication);

}  // namespace
