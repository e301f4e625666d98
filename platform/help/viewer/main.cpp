// winhelp: the help viewer.
//
//   winhelp [--lang en|ja] [--contents | --context=N | --partial-key=KEY |
//           --key=KEY | --help-on-help] [FILE]
//
// Shows FILE (its contents unless told otherwise). When a viewer already
// shows FILE, that one is told what to show and this one ends. Without a
// FILE it shows "How to Use Help".
#include <unistd.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

#include "platform/help/channel.h"
#include "platform/help/viewer/helpserver.h"
#include "platform/help/viewer/helpwindow.h"
#include "platform/help/winhelp.h"

using namespace platform::help;

namespace {

// Tells the help client that started us how the start went.
void Notify(int fd, char word) {
  if (fd < 0) return;
  ssize_t n;
  do {
    n = write(fd, &word, 1);
  } while (n < 0 && errno == EINTR);
  close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("winhelp"));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Shows a help file."));
  parser.addHelpOption();
  QCommandLineOption langOption(QStringLiteral("lang"), QStringLiteral("Language of the viewer: en or ja."),
                                QStringLiteral("language"));
  QCommandLineOption contentsOption(QStringLiteral("contents"), QStringLiteral("Show the contents (the default)."));
  QCommandLineOption contextOption(QStringLiteral("context"), QStringLiteral("Show the topic of a context number."),
                                   QStringLiteral("number"));
  QCommandLineOption partialOption(QStringLiteral("partial-key"),
                                   QStringLiteral("Open the keyword search with this text."), QStringLiteral("key"));
  QCommandLineOption keyOption(QStringLiteral("key"), QStringLiteral("Show the topic of a keyword."),
                               QStringLiteral("key"));
  QCommandLineOption guideOption(QStringLiteral("help-on-help"), QStringLiteral("Show How to Use Help."));
  QCommandLineOption notifyOption(QStringLiteral("notify-fd"),
                                  QStringLiteral("Write one byte to this descriptor once running."),
                                  QStringLiteral("fd"));
  notifyOption.setFlags(QCommandLineOption::HiddenFromHelp);
  parser.addOptions({langOption, contentsOption, contextOption, partialOption, keyOption, guideOption, notifyOption});
  parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The help file."));
  parser.process(app);

  int notifyFd = -1;
  if (parser.isSet(notifyOption)) {
    bool ok = false;
    notifyFd = parser.value(notifyOption).toInt(&ok);
    if (!ok || notifyFd < 0) notifyFd = -1;
  }

  Request request;
  // Without --lang a running viewer keeps its language; a new one is English.
  if (parser.isSet(langOption)) request.language = parser.value(langOption) == QLatin1String("ja") ? "ja" : "en";
  if (parser.isSet(contextOption)) {
    auto number = ParseContextNumber(parser.value(contextOption).toStdString());
    if (!number) {
      std::fprintf(stderr, "winhelp: --context needs a number from 0 to 4294967295\n");
      Notify(notifyFd, 'E');
      return 2;
    }
    request.command = kHelpContext;
    request.context = *number;
  } else if (parser.isSet(partialOption)) {
    request.command = kHelpPartialKey;
    request.key = parser.value(partialOption).toStdString();
  } else if (parser.isSet(keyOption)) {
    request.command = kHelpKey;
    request.key = parser.value(keyOption).toStdString();
  } else if (parser.isSet(guideOption)) {
    request.command = kHelpHelpOnHelp;
  } else {
    request.command = kHelpContents;
  }

  const QStringList files = parser.positionalArguments();
  HelpWindow window(request.language == "ja" ? QStringLiteral("ja") : QStringLiteral("en"));
  if (files.isEmpty()) {
    Notify(notifyFd, 'R');
    window.ShowHelpOnHelp();
    window.show();
    return app.exec();
  }

  std::string canonical = CanonicalHelpPath(files.front().toStdString());
  QString path = QString::fromStdString(canonical);
  std::string socketPath = SocketPath(canonical);

  // A viewer of this file is already up: hand it the request.
  if (SendRequest(socketPath, request, 3000)) {
    Notify(notifyFd, 'R');
    return 0;
  }

  QString error;
  if (!window.OpenFile(path, &error)) {
    Notify(notifyFd, 'E');
    QMessageBox::warning(nullptr, QStringLiteral("WinHelp"), error);
    return 1;
  }

  HelpServer server([&window](const Request& r) -> QString {
    if (r.command != kHelpQuit && !window.Execute(r)) return {};
    return window.Status();
  });
  QObject::connect(&server, &HelpServer::quitRequested, &window, [&window] {
    QTimer::singleShot(0, &window, [&window] {
      window.close();
      QCoreApplication::quit();  // also when the window was hidden or a dialog is open
    });
  });
  bool alive = false;
  if (!server.Listen(QString::fromStdString(socketPath), &alive, &error)) {
    if (alive && SendRequest(socketPath, request, 3000)) {  // lost a race to start
      Notify(notifyFd, 'R');
      return 0;
    }
    // No channel: still show the file, only without remote control.
    std::fprintf(stderr, "winhelp: %s\n", error.toLocal8Bit().constData());
  }
  window.Execute(request);
  Notify(notifyFd, 'R');
  int result = app.exec();
  server.Close();
  return result;
}
