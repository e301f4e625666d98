// Where the composer finds what it ships and where it writes its own files.
//
// The program directory is the directory of the running executable, in its
// real case. It holds the programs, the phrases, the demo songs, the help
// and the shipped quavlet.ini. What happens to the composer's own files
// depends on one question: may the program directory be written?
//
//  - A build tree or a diskette install (writable, no marker): the settings
//    file and the work files live in the program directory (HomePath), as
//    they always did.
//  - An installed program directory (it holds the marker file that
//    `cmake --install` puts there, or it cannot be written): it is never
//    written, not even by root. The settings file is
//    $XDG_CONFIG_HOME/quavlet/quavlet.ini, seeded at the first run from the
//    shipped one with DataPath and ModuleInit made absolute in the program
//    directory and HomePath set to the songs folder; the songs folder is
//    "Quavlet" in the user's music directory, and its "qvldata" folder gets
//    copies of the demo songs when it is made; the work files go to a
//    private folder of $XDG_RUNTIME_DIR (of the cache directory when there
//    is none), removed when the composer ends.
//
// Files that nobody keeps (the merged song of an audio export) go to a
// private folder of $TMPDIR, removed when the export is done. Private
// folders are named for their process; the next one made clears away
// those whose process was killed (platform/fs/private_folder.h).
#pragma once

#include <string>
#include <string_view>

namespace composer::core {

struct Settings;

// The file `cmake --install` leaves in the program directory it lays out.
inline constexpr std::string_view kInstalledMarker = "quavlet.installed";
// The folder of the user's music directory that holds their songs.
inline constexpr std::string_view kSongsFolderName = "Quavlet";
// The documents' folder below HomePath.
inline constexpr std::string_view kDocumentFolderName = "qvldata";

// The directory of the running executable (the current directory when
// that is not found), in its real case.
std::string FindProgramDirectory();

// True when the composer must not write into `programDirectory`.
bool IsInstalledProgramDirectory(std::string_view programDirectory);

// The songs folder of an installed composer: "Quavlet" in the music
// directory.
std::string SongsFolder();

// Sets the program directory and the places that follow from it. For an
// installed program directory this also seeds the user's settings file
// when it is missing and makes the songs folder (with copies of the demo
// songs) when the settings name it and it is missing. Nothing is reported:
// whatever fails here shows as a missing file when the settings are read.
void UseProgramDirectory(Settings& settings, std::string_view programDirectory);

// For an installed composer: makes the private work folder and sets
// settings.WorkDirectory, holding the folder in settings.WorkFolder. False
// when none could be made (the work files then go to HomePath as before).
bool MakeWorkDirectory(Settings& settings);
// The folder the work files go to: WorkDirectory, else HomePath.
std::string WorkFileDirectory(const Settings& settings);
// Removes the private work folder with what is left in it (once the work
// files are deleted) and lets it go; WorkDirectory keeps its name.
void RemoveWorkDirectory(Settings& settings);

// Where private scratch folders are made: $TMPDIR, else /tmp.
std::string ScratchFolderBase();

// A file the program ships (the help file): the one in HomePath when it is
// there, else the program directory's.
std::string ShippedFile(const Settings& settings, std::string_view name);

// Where a document's relative phrase path is found: below HomePath when
// its folder is there, else below the program directory when it is there
// (demo songs name the shipped phrases relative to the program), else the
// path as it stands.
std::string ResolveDocumentPath(const Settings& settings, const std::string& path);

}  // namespace composer::core
