#pragma once
// Translating a window from its section of the language in use: a key "Path.Caption" or "Path.Hint"
// names an object by the component names along its path (objectName), a bare "Caption" the window
// itself. Keys whose path names no object are left to the window's own code (column headers, texts it
// composes).

#include <span>

#include "station/StationTexts.h"
#include "station/TextRegistry.h"

class QObject;
class QWidget;

namespace fw {

// The object of a dotted component path below `window`; the window for an empty path; null when missing.
QObject* FindComponent(QWidget& window, std::string_view path);
// Sets every text of `texts` that names an object; returns how many did.
int TranslateWindow(QWidget& window, std::span<const TextDefault> texts, const StationTexts& catalogue);
// A page of a tabbed dialog: as a window, and its caption (the first text, "Sheet.Caption") is its title,
// which the dialog shows on its tab.
void TranslatePage(QWidget& page, std::span<const TextDefault> texts, const StationTexts& catalogue);

}  // namespace fw
