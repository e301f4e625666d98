#include <QApplication>
#include <QtTest>

#include "composer/ui/common/classic_look.h"
#include "data/pictures/pictures.h"

int RunPlaybackControlTest(int argc, char** argv);
int RunFileCommandsTest(int argc, char** argv);

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  InitQuavletPictures();
  quavlet::ui::ApplyClassicLook(app);
  int failed = RunPlaybackControlTest(argc, argv);
  failed += RunFileCommandsTest(argc, argv);
  return failed;
}
