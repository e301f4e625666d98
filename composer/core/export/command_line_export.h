// The composer's command-line work that needs no window:
//   quavlet1 --export-smf DOCUMENT OUT.mid   the document as a Standard MIDI File
//   quavlet1 --export-wav DOCUMENT OUT.wav   the document rendered to audio
//                                            (.flac, .ogg, .mp3, .opus names: FLAC,
//                                            Ogg Vorbis, MP3, Opus)
//       [--frames A-B] [--repeat N] [--loop]  frames A to B, N passes, loop-ready
//   quavlet1 --help                          the usage
// Both exports use the program's own settings (quavlet.ini), give the song
// the output file's title when the document has none and replace an
// existing output file only once the new one is complete.
#pragma once

#include <iosfwd>
#include <string>

namespace composer::core {

struct CommandLineEnvironment {
  std::string programDirectory;  // where quavlet.ini lies; empty: the program's directory
  std::string libraryDirectory;  // where libsongweld.so lies; empty: beside the executable
  std::ostream* out = nullptr;   // null: standard output
  std::ostream* err = nullptr;   // null: standard error
};

// The usage text that --help prints.
std::string CommandLineUsage();

// Runs the command line when it asks for an export or for help and sets
// `handled`; the result is then the exit status (0 success, 1 failure, 2 a
// wrong command line). For any other command line `handled` is false and
// nothing happens: the program goes on to open its window.
int RunCommandLineExport(int argc, char** argv, bool& handled);
int RunCommandLineExport(int argc, char** argv, bool& handled, const CommandLineEnvironment& environment);

}  // namespace composer::core
