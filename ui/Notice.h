#pragma once
// Dialogs, warnings and questions that are modal, but without an event loop of their own, so the station
// measures on while they wait for the operator. Each box is gone once answered.

#include <QDialog>
#include <QMessageBox>
#include <functional>

namespace fw {

// A warning the operator only acknowledges.
QMessageBox* ShowNotice(QWidget* parent, const QString& title, const QString& text);

// A warning with `buttons`; `answered` gets the one chosen (Escape and the close box choose the escape
// button), once, whenever the operator gives it.
QMessageBox* ShowQuestion(QWidget* parent, const QString& title, const QString& text,
                          QMessageBox::StandardButtons buttons,
                          std::function<void(QMessageBox::StandardButton)> answered);

// Shows a dialog the window keeps; `closed` comes once, when the operator has closed it.
void ShowModal(QDialog& dialog, std::function<void()> closed);

}  // namespace fw
