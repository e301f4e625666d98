#include "pictures.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares the generated registration function at the scope
// it is used in, so it has to run outside any namespace.
void InitQuavletSetupPictures() {
  static const bool registered = [] {
    Q_INIT_RESOURCE(quavlet_setup_pictures);
    return true;
  }();
  (void)registered;
}
