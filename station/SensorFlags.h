#pragma once
// What the "Параметры" menu changes on every sensor, and how.

namespace fw {

enum class SensorFlag { Enabled, Alarm, Log, Sound };
enum class GroupChange { SetAll, ClearAll, Invert };

}  // namespace fw
