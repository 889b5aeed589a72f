#pragma once
// The station's date-time values (days since 30 December 1899, local time) as Qt's, to the millisecond.

#include <QDateTime>

#include "base/DateTime.h"

namespace fw {

QDateTime ToQDateTime(TDateTime value);
TDateTime FromQDateTime(const QDateTime& value);

}  // namespace fw
