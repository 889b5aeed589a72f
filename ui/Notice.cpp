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
    box->deleteLater();
  });
  box->setModal(true);
  box->show();
  return box;
}

}  // namespace fw
