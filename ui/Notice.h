#pragma once
// Warnings and questions that are modal, but without an event loop of their own, so the station measures
// on while they wait for the operator. Each is gone once answered.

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

}  // namespace fw
