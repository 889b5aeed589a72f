#include "ui/WindowTranslator.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QWidget>

#include "station/Messages.h"

namespace fw {
namespace {

bool SetCaption(QObject& object, const QString& text) {
  if (auto* action = qobject_cast<QAction*>(&object)) {
    action->setText(text);
  } else if (auto* menu = qobject_cast<QMenu*>(&object)) {
    menu->setTitle(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(&object)) {
    button->setText(text);
  } else if (auto* label = qobject_cast<QLabel*>(&object)) {
    label->setText(text);
  } else if (auto* group = qobject_cast<QGroupBox*>(&object)) {
    group->setTitle(text);
  } else if (auto* widget = qobject_cast<QWidget*>(&object)) {
    widget->setWindowTitle(text);
  } else {
    return false;
  }
  return true;
}

bool SetHint(QObject& object, const QString& text) {
  if (auto* action = qobject_cast<QAction*>(&object)) {
    action->setToolTip(text);
    action->setStatusTip(text);
  } else if (auto* widget = qobject_cast<QWidget*>(&object)) {
    widget->setToolTip(text);
  } else {
    return false;
  }
  return true;
}

}  // namespace

QObject* FindComponent(QWidget& window, std::string_view path) {
  QObject* object = &window;
  bool first = true;
  while (!path.empty()) {
    const size_t dot = path.find('.');
    const QString name = QString::fromUtf8(path.substr(0, dot));
    // A top-level name may sit anywhere below the window, as the designer owns every component.
    object =
        object->findChild<QObject*>(name, first ? Qt::FindChildrenRecursively : Qt::FindDirectChildrenOnly);
    if (!object) return nullptr;
    first = false;
    path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
  }
  return object;
}

int TranslateWindow(QWidget& window, std::span<const TextDefault> texts, const StationTexts& catalogue) {
  int done = 0;
  for (const TextDefault& text : texts) {
    const size_t dot = text.key.rfind('.');
    const std::string_view property = dot == std::string_view::npos ? text.key : text.key.substr(dot + 1);
    const std::string_view path =
        dot == std::string_view::npos ? std::string_view{} : text.key.substr(0, dot);
    if (property != "Caption" && property != "Hint") continue;
    QObject* object = FindComponent(window, path);
    if (!object) continue;
    const QString value = QString::fromStdString(catalogue.Text(text));
    if (property == "Caption" ? SetCaption(*object, value) : SetHint(*object, value)) ++done;
  }
  return done;
}

void TranslatePage(QWidget& page, std::span<const TextDefault> texts, const StationTexts& catalogue) {
  TranslateWindow(page, texts, catalogue);
  // The page is the root of its texts, so its own caption is set here.
  page.setWindowTitle(QString::fromStdString(catalogue.Text(texts.front())));
}

}  // namespace fw
