/*
 * Answers help requests over a local socket, one request line and one reply line per connection.
 * Listen claims the socket path, OnConnection checks the peer and waits for a full line, and the
 * handler given at construction does the work and supplies the status text. Reply ends each
 * exchange by closing the connection, which in turn frees the socket object.
 */
#include "platform/help/viewer/helpserver.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include "platform/help/winhelp.h"

namespace platform::help {
namespace {

// Only processes of this same user may drive the viewer.
bool PeerIsSameUser(const QLocalSocket* socket) {
  struct ucred cred {};
  socklen_t len = sizeof cred;
  int fd = static_cast<int>(socket->socketDescriptor());
  // The kernel fills in the peer's credentials; if they can't be read, the peer counts as a
  // stranger.
  if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  return cred.uid == getuid();
}

void Reply(QLocalSocket* socket, const QByteArray& line) {
  socket->write(line);
  socket->flush();
  socket->disconnectFromServer();
}

}  // namespace

HelpServer::HelpServer(Handler handler, QObject* parent) : QObject(parent), handler_(std::move(handler)) {
  // Must be set before listen(), which applies it when it creates the socket file.
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, &HelpServer::OnConnection);
}

HelpServer::~HelpServer() { Close(); }

bool HelpServer::Listen(const QString& socketPath, bool* alive, QString* error) {
  if (alive) *alive = false;
  if (socketPath.isEmpty()) {
    if (error) *error = QStringLiteral("no private runtime directory for the help viewer's socket");
    return false;
  }
  if (server_.listen(socketPath)) return true;
  // This error comes from a live viewer and from a leftover socket file alike, so a status request
  // tells them apart. Removing the file without asking would cut a running viewer off from its
  // clients.
  if (server_.serverError() == QAbstractSocket::AddressInUseError) {
    Request probe;
    probe.command = kViewerStatus;
    if (SendRequest(socketPath.toStdString(), probe, 2000)) {
      if (alive) *alive = true;
      if (error) *error = QStringLiteral("another viewer shows this file");
      return false;
    }
    QLocalServer::removeServer(socketPath);
    if (server_.listen(socketPath)) return true;
  }
  if (error) *error = server_.errorString();
  return false;
}

void HelpServer::Close() { server_.close(); }

void HelpServer::OnConnection() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!PeerIsSameUser(socket)) {
      socket->abort();
      continue;
    }
    // A client that never finishes its line is dropped.
    QPointer<QLocalSocket> guard(socket);
    QTimer::singleShot(5000, socket, [guard] {
      if (guard) guard->abort();
    });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > static_cast<qint64>(kMaxLineLength)) {
          Reply(socket, "ERR request too long\n");
        }
        return;
      }
      // The extra byte leaves room for the newline after a line of kMaxLineLength bytes.
      QByteArray line = socket->readLine(static_cast<qint64>(kMaxLineLength) + 1);
      auto request = DecodeRequest(std::string_view(line.constData(), static_cast<std::size_t>(line.size())));
      if (!request) {
        Reply(socket, "ERR malformed request\n");
        return;
      }
      bool quitting = request->command == kHelpQuit;
      QString status = handler_(*request);
      if (status.isEmpty()) {
        Reply(socket, "ERR request failed\n");
        return;
      }
      Reply(socket, "OK " + status.toUtf8() + "\n");
      // Emitted after the reply, because the receiver may end the program.
      if (quitting) emit quitRequested();
    });
  }
}

}  // namespace platform::help
