#pragma once
// One station per user: the first start listens on a private local socket; a later start finds it,
// asks it to come to the front and ends. main() claims it before anything else; TMainForm raises
// itself on raiseRequested.

#include <QLocalServer>
#include <QString>

namespace fw {

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  // In the user's runtime folder (XDG_RUNTIME_DIR), else in the temporary folder with the user id.
  static QString DefaultSocketPath();

  explicit SingleInstance(QString socketPath = DefaultSocketPath(), QObject* parent = nullptr);
  // True for the first instance, now listening (or running unguarded when it cannot listen: a station
  // is never kept from starting by its guard); false when another one runs and was asked to come forward.
  bool Claim();
  bool Listening() const { return server_.isListening(); }

 signals:
  void raiseRequested();

 private:
  bool AskRunningToRaise();

  QString path_;
  QLocalServer server_;
};

}  // namespace fw
