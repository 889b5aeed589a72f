#include "app/HelpWindow.h"

#include <QAction>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>
#include <array>
#include <utility>

#include "app/ImageList.h"
#include "ui/ManUnit.h"
#include "ui/MqttPage.h"
#include "ui/OwServerPage.h"

namespace fw {
namespace {

constexpr std::array<std::pair<int, const char*>, 19> kTopics = {{
    {kHelpContents, "index.html"},
    {10, "monitoring.html"},
    {11, "views.html"},
    {12, "alarms.html"},
    {13, "log.html"},
    // The options dialog: one topic per page.
    {14, "options.html#general"},
    {15, "options.html#log"},
    {16, "options.html#chart"},
    {17, "options.html#sounds"},
    {18, "options.html#colours"},
    {kHelpNoSensors, "sensors.html"},
    {31, "journal.html"},
    {kHelpMqttPage, "options.html#mqtt"},
    {kHelpOwServerPage, "options.html#owfs"},
    {kHelpThermometerPage, "sensors.html#thermometer"},
    {kHelpSwitchPage, "sensors.html#switch"},
    {kHelpPortPage, "sensors.html#port"},
    {28, "log.html#viewer"},
    {30, "log.html#archives"},
}};

}  // namespace

QString HelpPage(int topic) {
  for (const auto& [number, page] : kTopics)
    if (number == topic) return QLatin1String(page);
  return QLatin1String(kTopics.front().second);
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window), browser_(new QTextBrowser(this)) {
  setObjectName("HelpWindow");
  setWindowIcon(Picture(PictureList::Shared, img::ActionHelp));
  auto* tools = new QToolBar(this);
  QAction* back =
      tools->addAction(style()->standardIcon(QStyle::SP_ArrowBack), {}, browser_, &QTextBrowser::backward);
  QAction* forward =
      tools->addAction(style()->standardIcon(QStyle::SP_ArrowForward), {}, browser_, &QTextBrowser::forward);
  tools->addAction(Picture(PictureList::Shared, img::ActionHelp), {}, this,
                   [this] { ShowTopic(kHelpContents); });
  back->setEnabled(false);
  forward->setEnabled(false);
  connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
  connect(browser_, &QTextBrowser::sourceChanged, this, [this] { setWindowTitle(PageTitle()); });
  browser_->setOpenExternalLinks(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tools);
  layout->addWidget(browser_);
  resize(720, 560);
}

void HelpWindow::SetLanguage(const QString& code) {
  language_ = code == QLatin1String("en") ? code : QStringLiteral("ru");
}

void HelpWindow::ShowTopic(int topic) {
  browser_->setSource(QUrl(QStringLiteral("qrc:/help/%1/%2").arg(language_, HelpPage(topic))));
  show();
  raise();
  activateWindow();
}

QUrl HelpWindow::CurrentPage() const {
  return browser_->source();
}

QString HelpWindow::PageTitle() const {
  return browser_->documentTitle();
}

}  // namespace fw
