#pragma once
// A warning the operator only acknowledges: modal, but without an event loop of its own, so the station
// measures on while it waits for OK. Gone once closed.

#include <QMessageBox>

namespace fw {

QMessageBox* ShowNotice(QWidget* parent, const QString& title, const QString& text);

}  // namespace fw
