#include "app/SingleInstance.h"

#include <unistd.h>

#include <QDir>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <cstdio>

namespace fw {
namespace {

constexpr int kTimeoutMs = 1000;
constexpr char kRaise[] = "raise\n";

}  // namespace

QString SingleInstance::DefaultSocketPath() {
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (!runtime.isEmpty()) return QDir(runtime).filePath(QStringLiteral("frostwarden.socket"));
  return QDir::temp().filePath(QStringLiteral("frostwarden-%1.socket").arg(getuid()));
}

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), path_(std::move(socketPath)) {
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* peer = server_.nextPendingConnection()) {
      connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
        if (peer->readAll().contains("raise")) emit raiseRequested();
        peer->disconnectFromServer();
      });
      connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    }
  });
}

bool SingleInstance::AskRunningToRaise() {
  QLocalSocket socket;
  socket.connectToServer(path_);
  if (!socket.waitForConnected(kTimeoutMs)) return false;
  socket.write(kRaise);
  socket.waitForBytesWritten(kTimeoutMs);
  socket.disconnectFromServer();
  return true;
}

bool SingleInstance::Claim() {
  // Two starts at the same moment take turns, so that only one of them listens.
  QLockFile lock(path_ + QStringLiteral(".lock"));
  lock.tryLock(kTimeoutMs);
  if (AskRunningToRaise()) return false;
  QLocalServer::removeServer(path_);  // a socket left by a station that ended abnormally
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_.listen(path_))
    std::fprintf(stderr, "frostwarden: cannot listen on %s (%s); a second start will not find this one\n",
                 qPrintable(path_), qPrintable(server_.errorString()));
  return true;
}

}  // namespace fw
