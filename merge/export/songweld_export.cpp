// The library's exports, bound by name.
#include "merge/songweld.h"

#include "merge/core/song_weld.h"

extern "C" {

SONGWELD_EXPORT int16_t SONGWELD(const char* songFile, char* message) {
  return songweld::SongWeld(songFile, message);
}

SONGWELD_EXPORT int16_t WEP(int16_t /*parameter*/) { return 1; }

}
