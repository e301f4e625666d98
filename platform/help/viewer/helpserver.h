// The viewer's end of the help channel: a local socket, owner-only, on
// which the help client's requests arrive. Each connection carries one
// request line and gets one reply line ("OK <status>" or "ERR <why>").
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <functional>

#include "platform/help/channel.h"

namespace platform::help {

class HelpServer : public QObject {
  Q_OBJECT
 public:
  // `handler` carries out a request and returns the status to reply with,
  // or an empty string when it could not.
  using Handler = std::function<QString(const Request&)>;
  explicit HelpServer(Handler handler, QObject* parent = nullptr);
  ~HelpServer() override;

  // Listens on `socketPath`. A socket file left behind by a viewer that is
  // gone is replaced; a live one is not (false, and *alive is set).
  bool Listen(const QString& socketPath, bool* alive = nullptr, QString* error = nullptr);
  void Close();

 signals:
  // After the reply to a quit request has gone out.
  void quitRequested();

 private:
  void OnConnection();

  Handler handler_;
  QLocalServer server_;
};

}  // namespace platform::help
