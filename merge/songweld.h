/* libsongweld: merges the phrase files named by a song file into one
 * format 0 Standard MIDI File, written in place of the song file.
 *
 * SONGWELD(songFile, message): songFile is the song file's name (at most
 * 127 characters); message is a buffer of at least 99 bytes. Returns 0 on
 * success (the buffer is left untouched) or a negative result code with a
 * message in the buffer:
 *    -1  "System Error! Maybe BUG."
 *  -100  "Memory Short."
 *  -101  "File '%s' Not Found."
 *  -102  "File '%s' Can't Read."
 *  -103  "File '%s' Can't Write."
 *  -104  "Song File '%s' Invarid Form."
 *  -105  "Standard MIDI File '%s' Invarid Form."
 * The library keeps nothing between calls. WEP is its exit procedure and
 * does nothing. */
#ifndef QUAVLET_MERGE_SONGWELD_H
#define QUAVLET_MERGE_SONGWELD_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SONGWELD_EXPORT __attribute__((visibility("default")))

SONGWELD_EXPORT int16_t SONGWELD(const char* songFile, char* message);
SONGWELD_EXPORT int16_t WEP(int16_t parameter);

typedef int16_t (*SongWeldFunction)(const char* songFile, char* message);

#ifdef __cplusplus
}
#endif

#endif
