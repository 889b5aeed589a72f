#include "cli/HeadlessView.h"

#include <iostream>

namespace fw::cli {

void HeadlessView::NoSensorWarning(const std::string& text) {
  std::cerr << "frostwarden-cli: " << text << '\n';
}

void HeadlessView::AskRetry(const std::string& text, std::function<void(bool)> answered) {
  // The box's lines are the failure, its reason and the question; the tool retries on its own schedule.
  std::string report = text;
  const size_t question = report.rfind("\r\n");
  if (question != std::string::npos) report.erase(question);
  for (size_t at; (at = report.find("\r\n")) != std::string::npos;)
    report.replace(at, 2, ": ");
  std::cerr << "frostwarden-cli: " << report << '\n';
  answered(false);
}

}  // namespace fw::cli
