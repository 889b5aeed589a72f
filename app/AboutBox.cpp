#include "app/AboutBox.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QSysInfo>
#include <QVBoxLayout>

#include "station/MainFormTexts.h"
#include "station/Messages.h"

namespace fw {

long AvailableMemoryMb() {
  QFile file(QStringLiteral("/proc/meminfo"));
  if (!file.open(QIODevice::ReadOnly)) return -1;
  const QRegularExpression line(QStringLiteral("^MemAvailable:\\s+(\\d+) kB"),
                                QRegularExpression::MultilineOption);
  const auto match = line.match(QString::fromLatin1(file.readAll()));
  return match.hasMatch() ? match.captured(1).toLong() / 1024 : -1;
}

TAboutBox::TAboutBox(const StationTexts& catalogue, QWidget* parent) : QDialog(parent) {
  setObjectName("AboutBox");
  const QString title = QApplication::applicationName();
  auto text = [&catalogue](const TextDefault& entry) {
    return QString::fromStdString(catalogue.Text(entry));
  };
  setWindowTitle(text(kAboutBoxTexts[0]) + title);
  QStringList lines{QApplication::organizationName(), text(kAboutBoxTexts[1]) + kVersionText,
                    text(kAboutBoxTexts[2]) + QSysInfo::prettyProductName()};
  if (const long memory = AvailableMemoryMb(); memory >= 0)
    lines << QString::fromStdString(catalogue.Text(kAboutBoxTexts[3], {int64_t{memory}}));
  details_ = lines.join('\n');

  auto* icon = new QLabel(this);
  icon->setPixmap(QApplication::windowIcon().pixmap(64, 64));
  icon->setAlignment(Qt::AlignTop);
  auto* product = new QLabel(QStringLiteral("<b>%1</b>").arg(title.toHtmlEscaped()), this);
  auto* details = new QLabel(details_, this);
  details->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* licence = new QLabel(text(kAboutBoxTexts[4]), this);
  licence->setObjectName("License");
  licence->setWordWrap(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* texts = new QVBoxLayout;
  texts->addWidget(product);
  texts->addWidget(details);
  texts->addWidget(licence);
  auto* top = new QHBoxLayout;
  top->addWidget(icon);
  top->addSpacing(12);
  top->addLayout(texts, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(buttons);
  setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
}

}  // namespace fw
