#include <QApplication>
#include <QtTest>

#include "data/pictures/pictures.h"
#include "platform/widgets/classic_look.h"

int RunPlaybackControlTest(int argc, char** argv);
int RunFileCommandsTest(int argc, char** argv);
int RunKeyboardCommandsTest(int argc, char** argv);

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  InitQuavletPictures();
  platform::widgets::ApplyClassicLook(app);
  int failed = RunPlaybackControlTest(argc, argv);
  failed += RunFileCommandsTest(argc, argv);
  failed += RunKeyboardCommandsTest(argc, argv);
  return failed;
}
