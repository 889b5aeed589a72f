#include "base/MachineNumbers.h"

namespace fw {

MachineNumbers::MachineNumbers() {
  // Only the numbers change: texts keep the thread's character set.
  locale_t current = duplocale(uselocale(static_cast<locale_t>(nullptr)));
  numbers_ = current ? newlocale(LC_NUMERIC_MASK, "C", current) : static_cast<locale_t>(nullptr);
  if (!numbers_) {
    if (current) freelocale(current);
    return;
  }
  previous_ = uselocale(numbers_);
}

MachineNumbers::~MachineNumbers() {
  if (!numbers_) return;
  uselocale(previous_);
  freelocale(numbers_);
}

}  // namespace fw
