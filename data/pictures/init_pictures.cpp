#include "pictures.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares the generated registration function at the scope
// it is used in, so it has to run outside any namespace.
void InitQuavletPictures() {
  static const bool registered = [] {
    Q_INIT_RESOURCE(quavlet_pictures);
    return true;
  }();
  (void)registered;
}
