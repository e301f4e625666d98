// songweld SONGFILE: merges the phrase files a song file names into one
// Standard MIDI File, which replaces the song file.

#include <cstdio>
#include <cstring>
#include <string>

#include "merge/songweld.h"
#include "platform/fs/fs.h"

namespace {

// The library's code for a song file of invalid form.
constexpr int kSongFileInvalidForm = -104;

constexpr char kUsage[] =
    "Usage: songweld SONGFILE\n"
    "\n"
    "Merges the phrases a song file names into one format 0 Standard MIDI\n"
    "File and writes it over the song file.\n"
    "\n"
    "A song file is a text script: settings \"@keyword value\" and phrase\n"
    "entries \"#channel step file\", one item per line, for example\n"
    "\n"
    "  @title \"Evening Drive\"\n"
    "  @tempo 120          beats per minute\n"
    "  @tpqn 480           ticks per quarter note of the result (1 to 480)\n"
    "  #0 0 kt_reset.mid   channel (negative: keep the phrase's own), start\n"
    "  #9 0 drums.mid      step in sixteenth notes, phrase file\n"
    "\n"
    "Phrase file names that are not absolute are taken relative to the song\n"
    "file's folder; \\ and / both separate folders, and names match\n"
    "regardless of case. A file name with blanks is written in double quotes.\n"
    "\n"
    "The result is written beside the song file and renamed over it, so the\n"
    "song file is always either the script or the whole result. A file that\n"
    "is already a Standard MIDI File is refused. On failure the song file is\n"
    "left as it was, the reason is printed and the exit status is 1.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc != 2 || argv[1][0] == '\0') {
    std::fputs(kUsage, stderr);
    return 2;
  }

  // Work in the song file's folder, so the phrase names it holds are taken
  // from there; if that folder cannot be entered, the library reports the
  // song file itself as missing.
  std::string song = argv[1];
  std::string folder = platform::fs::FolderOf(song);
  if (!folder.empty() && !platform::fs::EntryName(song).empty() && platform::fs::SetCurrentDirectory(folder))
    song = platform::fs::EntryName(song);

  // A Standard MIDI File is already a result, perhaps of an earlier run:
  // merged again it would become an empty song.
  std::string head;
  if (platform::fs::ReadFilePrefix(song, 4, head) && head == "MThd") {
    std::fprintf(stderr, "songweld: Song File '%s' Invarid Form. (%d)\n", song.c_str(), kSongFileInvalidForm);
    return 1;
  }

  char message[128] = "";
  int16_t rc = SONGWELD(song.c_str(), message);
  if (rc != 0) {
    std::fprintf(stderr, "songweld: %s (%d)\n", message, rc);
    return 1;
  }
  // The library leaves the result to the system's cache; a command's result
  // is kept, so it goes to the disk before the command reports success.
  if (!platform::fs::FlushToDisk(song)) {
    std::fprintf(stderr, "songweld: File '%s' Can't Write. (-103)\n", song.c_str());
    return 1;
  }
  return 0;
}
