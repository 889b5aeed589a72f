#include "tests/support/OfficeReader.h"

#include <cstdio>
#include <sstream>

namespace fw::test {
namespace {

std::string Shell(const std::string& command, int& status) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    status = -1;
    return output;
  }
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, n);
  status = pclose(pipe);
  return output;
}

}  // namespace

bool OfficeReadersInstalled() {
  static const bool installed = [] {
    int status = 0;
    Shell(std::string(FW_PYTHON3) + " -c 'import openpyxl, docx' 2>/dev/null", status);
    return status == 0;
  }();
  return installed;
}

OfficeReading ReadOfficeFile(const std::string& kind, const std::string& path) {
  OfficeReading reading;
  reading.output = Shell(std::string(FW_PYTHON3) + " " FW_SOURCE_DIR "/tests/support/office_readback.py " +
                             kind + " '" + path + "'",
                         reading.status);
  std::istringstream in(reading.output);
  for (std::string line; std::getline(in, line);)
    (line.rfind("width ", 0) == 0 ? reading.widths : reading.lines).push_back(line);
  return reading;
}

}  // namespace fw::test
