#include "ui/Notice.h"

namespace fw {

QMessageBox* ShowNotice(QWidget* parent, const QString& title, const QString& text) {
  auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
  QObject::connect(box, &QDialog::finished, box, &QObject::deleteLater);
  box->setModal(true);
  box->show();
  return box;
}

}  // namespace fw
