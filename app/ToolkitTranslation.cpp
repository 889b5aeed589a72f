#include "app/ToolkitTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace fw {

ToolkitTranslation::~ToolkitTranslation() {
  if (installed_) QCoreApplication::removeTranslator(&translator_);
}

void ToolkitTranslation::Use(const QString& locale) {
  if (installed_) QCoreApplication::removeTranslator(&translator_);
  installed_ = translator_.load(QStringLiteral("qtbase_") + locale,
                                QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
               QCoreApplication::installTranslator(&translator_);
}

}  // namespace fw
