#pragma once
// Qt's own texts (the standard buttons of message boxes, the file, colour, page-setup and print dialogs) in
// the interface language, from the translations the Qt installation ships.

#include <QString>
#include <QTranslator>

namespace fw {

class ToolkitTranslation {
 public:
  ToolkitTranslation() = default;
  ToolkitTranslation(const ToolkitTranslation&) = delete;
  ToolkitTranslation& operator=(const ToolkitTranslation&) = delete;
  ~ToolkitTranslation();

  // "ru", "en", ...: a language Qt has no translation for keeps Qt's English.
  void Use(const QString& locale);

 private:
  QTranslator translator_;
  bool installed_ = false;
};

}  // namespace fw
