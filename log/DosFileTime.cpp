#include "log/DosFileTime.h"

#include <algorithm>

namespace fw {

uint32_t DosFileTime(std::time_t time) {
  std::tm local{};
  if (!localtime_r(&time, &local)) return 0;
  int year = local.tm_year + 1900;
  if (year < 1980) return (1u << 5 | 1u) << 16;  // 1 January 1980, 00:00:00
  if (year > 2107) return (127u << 9 | 12u << 5 | 31u) << 16 | (23u << 11 | 59u << 5 | 29u);
  uint32_t date = static_cast<uint32_t>((year - 1980) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
  uint32_t clock =
      static_cast<uint32_t>(local.tm_hour << 11 | local.tm_min << 5 | std::min(local.tm_sec, 59) / 2);
  return date << 16 | clock;
}

}  // namespace fw
