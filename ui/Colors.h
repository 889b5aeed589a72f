#pragma once
// Colours as the settings and the sensor records keep them: red in the low byte, then green, then blue.

#include <QColor>
#include <cstdint>

namespace fw {

inline QColor ColorFromRef(int32_t ref) {
  return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
}

inline int32_t RefFromColor(const QColor& color) {
  return color.red() | (color.green() << 8) | (color.blue() << 16);
}

}  // namespace fw
