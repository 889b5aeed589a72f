#pragma once
// The help window: the station's own HTML pages in Russian or English, opened at the contents (F1) or
// at a topic number (the no-sensor warning's Help button opens topic 19). TMainForm owns one and sets
// its language with the interface language.

#include <QUrl>
#include <QWidget>

class QTextBrowser;

namespace fw {

inline constexpr int kHelpContents = 0;
inline constexpr int kHelpNoSensors = 19;

// The page of a topic; the contents for a topic without a page of its own.
QString HelpPage(int topic);

class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  explicit HelpWindow(QWidget* parent = nullptr);
  // The pages of a language's locale code ("en"); Russian for a language without pages of its own.
  void SetLanguage(const QString& code);
  void ShowTopic(int topic);
  QUrl CurrentPage() const;
  QString PageTitle() const;

 private:
  QTextBrowser* browser_;
  QString language_ = QStringLiteral("ru");
};

}  // namespace fw
