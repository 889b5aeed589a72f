/*
 * Shows message boxes and dialogs with show() instead of exec(), so each call returns at once and
 * the answer arrives later through the finished signal.
 */
#include "ui/Notice.h"

namespace fw {

QMessageBox* ShowNotice(QWidget* parent, const QString& title, const QString& text) {
  return ShowQuestion(parent, title, text, QMessageBox::Ok, nullptr);
}

QMessageBox* ShowQuestion(QWidget* parent, const QString& title, const QString& text,
                          QMessageBox::StandardButtons buttons,
                          std::function<void(QMessageBox::StandardButton)> answered) {
  auto* box = new QMessageBox(QMessageBox::Warning, title, text, buttons, parent);
  QObject::connect(box, &QDialog::finished, box, [box, answered = std::move(answered)] {
    if (answered) answered(box->standardButton(box->clickedButton()));
    // The box is still emitting finished here, so its deletion waits for the event loop.
    box->deleteLater();
  });
  box->setModal(true);
  box->show();
  return box;
}

void ShowModal(QDialog& dialog, std::function<void()> closed) {
  // Single-shot, because the dialog is reused: an earlier callback would otherwise run again at
  // the next closing.
  QObject::connect(&dialog, &QDialog::finished, &dialog, std::move(closed), Qt::SingleShotConnection);
  dialog.setModal(true);
  dialog.show();
}

}  // namespace fw
