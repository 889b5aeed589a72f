#pragma once
// For as long as one lives, numbers the C library prints and reads on this thread have the point of the "C"
// locale, whatever locale the process took from the desktop: for libraries (the workbook writer) that
// print file formats with printf.

#include <locale.h>

namespace fw {

class MachineNumbers {
 public:
  MachineNumbers();
  ~MachineNumbers();
  MachineNumbers(const MachineNumbers&) = delete;
  MachineNumbers& operator=(const MachineNumbers&) = delete;

 private:
  locale_t numbers_;
  locale_t previous_ = nullptr;
};

}  // namespace fw
