#pragma once
// Questions whose "Yes" cannot be undone (clear, delete, take away) default to "No": a reflex Enter, or
// Enter after a Ctrl+C meant as a copy, must leave everything as it was.

#include <QMessageBox>

namespace fw {

// True only when the operator chose "Yes".
bool AskBeforeLoss(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text);

}  // namespace fw
