#pragma once
// A file time in the MS-DOS packed form that archive entries keep: local date in the high word (years
// since 1980, month, day), time in the low word (hours, minutes, seconds / 2).

#include <cstdint>
#include <ctime>

namespace fw {

// Times before 1980 or after 2107 are held at the nearest end of the range.
uint32_t DosFileTime(std::time_t time);

}  // namespace fw
