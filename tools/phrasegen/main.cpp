// phrasegen: writes the phrase database, the reset file and the demo song
// documents from the descriptions in the data folder.
//
//   phrasegen database --progression FILE --out DIR [--reset FILE] DESC.phr...
//   phrasegen songs --out DIR --prefix PREFIX [--tpqn N] SONG.song... DESC.phr...
//
// The output depends on nothing but the sources: building twice from the
// same descriptions gives byte-identical files.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "tools/phrasegen/description.h"
#include "tools/phrasegen/harmony.h"
#include "tools/phrasegen/render.h"
#include "tools/phrasegen/song.h"
#include "tools/phrasegen/text.h"

namespace fs = platform::fs;
using namespace phrasegen;

namespace {

// ParseArgs fills this once and the run functions only read it. An empty string means the option
// was not given. The database mode uses progression, out, reset and descriptions; the songs mode
// uses out, prefix, tpqn, songs and descriptions.
struct Options {
  std::string mode;
  std::string progression;
  std::string out;
  std::string reset;
  std::string prefix;
  int tpqn = 480;
  std::vector<std::string> descriptions;
  std::vector<std::string> songs;
};

// The size test comes first because s.size() - tail.size() is unsigned and would wrap round for a
// string shorter than the tail.
bool EndsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: phrasegen database --progression FILE --out DIR [--reset FILE] DESC.phr...\n"
               "       phrasegen songs --out DIR --prefix PREFIX [--tpqn N] SONG.song... "
               "DESC.phr...\n");
  return 2;
}

// Each ++i steps over an option's value so that the loop does not read it again as an argument. An
// option standing last without a value matches no branch and is reported as unexpected. A repeated
// option keeps its last value, and descriptions and songs may be mixed freely because their suffix
// sorts them.
bool ParseArgs(int argc, char** argv, Options& o) {
  if (argc < 2) return false;
  o.mode = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--progression" && hasValue) {
      o.progression = argv[++i];
    } else if (arg == "--out" && hasValue) {
      o.out = argv[++i];
    } else if (arg == "--reset" && hasValue) {
      o.reset = argv[++i];
    } else if (arg == "--prefix" && hasValue) {
      o.prefix = argv[++i];
    } else if (arg == "--tpqn" && hasValue) {
      // atoi gives 0 for text that is no number, and the range check for the songs mode below then
      // refuses it.
      o.tpqn = std::atoi(argv[++i]);
    } else if (EndsWith(arg, ".phr")) {
      o.descriptions.push_back(arg);
    } else if (EndsWith(arg, ".song")) {
      o.songs.push_back(arg);
    } else {
      std::fprintf(stderr, "phrasegen: unexpected argument '%s'\n", arg.c_str());
      return false;
    }
  }
  if (o.out.empty()) return false;
  if (o.mode == "database") return !o.progression.empty();
  if (o.mode == "songs") return !o.prefix.empty() && o.tpqn >= 1 && o.tpqn <= 480;
  return false;
}

std::vector<PhraseSpec> ReadLibrary(const std::vector<std::string>& files) {
  std::vector<PhraseSpec> all;
  std::set<std::string> names;
  for (const std::string& file : files) {
    for (PhraseSpec& spec : ParsePhrases(fs::ReadFileOrThrow(file), file)) {
      // The name must be unique across all files, not just within one: it becomes the .mid file
      // name in one mode and the lookup key for songs in the other.
      if (!names.insert(spec.name).second) {
        throw ParseError(file, spec.line, "a second phrase named " + spec.name);
      }
      all.push_back(std::move(spec));
    }
  }
  return all;
}

void Write(const std::string& path, const std::string& data) {
  fs::WriteFileAtomicOrThrow(path, data, fs::Target::kAsGiven);
}

int RunDatabase(const Options& o) {
  const Harmony harmony = Harmony::Parse(fs::ReadFileOrThrow(o.progression), o.progression);
  const std::vector<PhraseSpec> library = ReadLibrary(o.descriptions);
  if (!fs::MakeDirectories(o.out, fs::Target::kAsGiven)) throw fs::Error(fs::kErrPathNotFound, o.out);
  std::set<std::string> written;
  for (const PhraseSpec& spec : library) {
    const std::string file = spec.name + ".mid";
    Write(fs::PathIn(o.out, file), RenderPhrase(spec, harmony));
    written.insert(file);
  }
  // Phrases whose description was removed leave the database too.
  for (const fs::DirEntry& entry : fs::ListDirectory(o.out, "*.mid")) {
    if (!entry.isDirectory && !written.count(entry.name)) fs::RemoveFile(fs::PathIn(o.out, entry.name));
  }
  if (!o.reset.empty()) Write(o.reset, RenderReset());
  std::printf("phrasegen: %zu phrases in %s\n", library.size(), o.out.c_str());
  return 0;
}

int RunSongs(const Options& o) {
  std::map<std::string, Category> names;
  for (const PhraseSpec& spec : ReadLibrary(o.descriptions)) names[spec.name] = spec.category;
  if (!fs::MakeDirectories(o.out, fs::Target::kAsGiven)) throw fs::Error(fs::kErrPathNotFound, o.out);
  for (const std::string& file : o.songs) {
    const SongSpec song = ParseSong(fs::ReadFileOrThrow(file), file);
    std::string base = fs::EntryName(file);
    base = base.substr(0, base.size() - 5);
    Write(fs::PathIn(o.out, base + ".QVL"), WriteDocument(song, names, o.prefix, o.tpqn, file));
  }
  std::printf("phrasegen: %zu songs in %s\n", o.songs.size(), o.out.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseArgs(argc, argv, options)) return Usage();
  // Whatever a run throws ends here as one line on stderr and exit code 1, apart from the 2 that
  // Usage returns for a bad command line.
  try {
    return options.mode == "database" ? RunDatabase(options) : RunSongs(options);
  } catch (const fs::Error& e) {
    std::fprintf(stderr, "phrasegen: %s: %s\n", e.detail().c_str(), e.what());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "phrasegen: %s\n", e.what());
  }
  return 1;
}
