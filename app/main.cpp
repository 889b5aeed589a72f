// frostwarden: the station's window. Until the main window (TMainForm) is assembled on the station core,
// this opens the window's pieces without a station: an empty sensor table, an empty chart and the help.

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>

#include "app/ClockChangeWatcher.h"
#include "app/HelpWindow.h"
#include "app/ImageList.h"
#include "app/LiveChart.h"
#include "app/SensorTable.h"
#include "app/SingleInstance.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Frostwarden"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/frostwarden.svg")));

  fw::SingleInstance instance;
  if (!instance.Claim()) return 0;

  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Frostwarden"));
  window.setMinimumSize(640, 400);
  auto* split = new QSplitter(Qt::Vertical, &window);
  auto* model = new fw::SensorTableModel(&window);
  new fw::SensorTable(model, split);
  new fw::LiveChart(split);
  split->setHandleWidth(4);
  split->setSizes({200, 400});
  window.setCentralWidget(split);
  window.statusBar()->showMessage(
      QStringLiteral("Станция не подключена: это окно пока показывает только свои части, без датчиков."));

  fw::HelpWindow help;
  QMenu* helpMenu = window.menuBar()->addMenu(QStringLiteral("Справка"));
  QAction* contents = helpMenu->addAction(fw::Picture(fw::PictureList::Shared, fw::img::ActionHelp),
                                          QStringLiteral("Содержание"), &help,
                                          [&help] { help.ShowTopic(fw::kHelpContents); });
  contents->setShortcut(QKeySequence(Qt::Key_F1));

  fw::ClockChangeWatcher clock;
  QObject::connect(&clock, &fw::ClockChangeWatcher::clockChanged, &window, [&window] {
    window.statusBar()->showMessage(QStringLiteral("Системное время изменено"));
  });
  QObject::connect(&instance, &fw::SingleInstance::raiseRequested, &window, [&window] {
    window.showNormal();
    window.raise();
    window.activateWindow();
  });

  window.resize(900, 600);
  window.show();
  return app.exec();
}
