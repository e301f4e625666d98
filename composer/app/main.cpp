// quavlet1: the composer.
#include <QApplication>
#include <QTimer>

#include "composer/app/command_line.h"
#include "composer/app/composer_app.h"
#include "composer/app/core_engines.h"
#include "composer/app/signal_end.h"
#include "composer/ui/common/sharp_labels.h"
#include "data/pictures/pictures.h"
#include "platform/widgets/classic_look.h"

int main(int argc, char** argv) {
  // The export options run without any window (and without a display).
  if (std::optional<int> code = composer::app::RunCommandLine(argc, argv)) return *code;

  QApplication app(argc, argv);
  // The program's name in the task list and the window class. (No display
  // name: the platform would append it to every window title.)
  QApplication::setApplicationName(QStringLiteral("Quavlet"));
  QGuiApplication::setDesktopFileName(QStringLiteral("quavlet"));
  InitQuavletPictures();
  // Pictures follow the window to a screen of another pixel ratio.
  quavlet::ui::KeepLabelPicturesSharp();
  platform::widgets::ApplyClassicLook(app);

  composer::app::Composer composer;
  composer::app::CoreEngines engines = composer::app::MakeCoreEngines(composer);
  composer.SetEngines(engines.Get());
  // Closing the main window ends the program, with every other window.
  QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
  // Ended from outside, the composer closes as File > Exit does, without
  // a window to answer: an unsaved song is kept for the next start.
  // A signal that comes while the start is still under way (its steps let
  // events through) is taken once the start is done, so the start never
  // runs on over a tidied-up composer and the end reaches the event loop.
  bool started = false, endAsked = false;
  composer::app::SignalEnd signalEnd([&composer, &started, &endAsked](int) {
    if (!started) {
      endAsked = true;
      return;
    }
    composer.files->EndWithoutAsking();
  });
  composer.StartUp(composer::app::CommandLineDocument(argc, argv));
  // Closing the main window ends the program even while the instrument
  // icon sheet is open.
  QObject::connect(composer.files.get(), &composer::ui::FileCommands::unloaded, &app, &QApplication::quit,
                   Qt::QueuedConnection);
  started = true;
  if (endAsked)
    QTimer::singleShot(0, composer.files.get(), [&composer] { composer.files->EndWithoutAsking(); });
  int code = app.exec();
  return code;
}
