#include "app/TextLookup.h"

namespace fw {

QString MessageText(const TextLookup& lookup, Msg message) {
  const TextDefault& text = MessageDefault(message);
  const std::string value = lookup ? lookup(text.section, text.key, text.text) : std::string(text.text);
  return QString::fromStdString(value);
}

}  // namespace fw
