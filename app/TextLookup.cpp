#include "app/TextLookup.h"

namespace fw {

QString MessageText(const TextLookup& lookup, std::string_view key, std::string_view fallback) {
  const std::string text = lookup ? lookup("Messages", key, fallback) : std::string(fallback);
  return QString::fromStdString(text);
}

}  // namespace fw
