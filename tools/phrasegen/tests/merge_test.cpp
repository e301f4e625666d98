// Every shipped phrase and every demo song through the merge library, as
// the composer loads it: libsongweld.so beside the programs, bound by name.
#include <dlfcn.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "tools/phrasegen/tests/phrase_sets.h"
#include "tools/phrasegen/tests/shipped_layout.h"
#include "tools/phrasegen/tests/smf_reader.h"

namespace phrasecheck {
namespace {
namespace fs = platform::fs;

using SongWeldFunction = std::int16_t (*)(const char*, char*);

class MergeLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    layout_ = ResolveShippedLayout();
    handle_ = dlopen(fs::PathIn(layout_.programDir, "libsongweld.so").c_str(), RTLD_NOW);
    ASSERT_NE(handle_, nullptr) << dlerror();
    weld_ = reinterpret_cast<SongWeldFunction>(dlsym(handle_, "SONGWELD"));
    ASSERT_NE(weld_, nullptr);
    char dir[] = "/tmp/phrasemerge-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    work_ = dir;
    // Song files name phrases relative to the home folder, as documents do.
    old_ = fs::CurrentDirectory();
    ASSERT_EQ(chdir(layout_.home.c_str()), 0);
  }
  void TearDown() override {
    if (!old_.empty()) {
      EXPECT_EQ(chdir(old_.c_str()), 0);
    }
    if (handle_) dlclose(handle_);
    if (!work_.empty()) std::system(("rm -rf " + work_).c_str());
  }

  // Merges `song` (a song file's text); returns the result code and the
  // merged file.
  int Weld(const std::string& song, Smf& merged, std::string& message) {
    const std::string path = fs::PathIn(work_, "song.mid");
    fs::WriteFile(path, song);
    char buffer[128] = {};
    const int result = weld_(path.c_str(), buffer);
    message = buffer;
    std::string error;
    if (result == 0 && !ReadSmf(ReadBinary(path), merged, error)) {
      ADD_FAILURE() << "merged file: " << error;
    }
    return result;
  }

  // `path` must lie below the home folder: the cut removes the folder's length plus one separator,
  // so "/b/phrases/x.mid" under "/b" gives "phrases/x.mid".
  std::string Relative(const std::string& path) const {
    return path.substr(layout_.home.size() + 1);
  }

  ShippedLayout layout_;
  void* handle_ = nullptr;
  SongWeldFunction weld_ = nullptr;
  std::string work_;
  std::string old_;
};

int CountNotes(const Smf& smf, int channel) {
  int notes = 0;
  for (const Event& e : smf.events) {
    // A note-on with velocity 0 is a note-off in MIDI and is not counted. A negative `channel`
    // counts the notes of all channels.
    if ((e.status & 0xF0) == 0x90 && e.data[1] > 0 && (channel < 0 || (e.status & 0x0F) == channel)) {
      ++notes;
    }
  }
  return notes;
}

TEST_F(MergeLibrary, MergesEveryPhraseOfEverySetOnItsTracksChannel) {
  const std::string reset = Relative(layout_.reset);
  std::vector<std::string> errors;
  const std::vector<PhraseSet> sets = ShippedPhraseSets(errors);
  ASSERT_GE(sets.size(), 3u);
  std::map<std::string, std::string> phrases;  // name -> path, every set's
  for (const PhraseSet& set : sets) {
    for (const auto& [name, path] : PhraseFiles(set.data)) phrases[name] = path;
  }
  int merged = 0;
  for (const auto& [name, path] : phrases) {
    SCOPED_TRACE(name);
    const std::string bytes = ReadBinary(path);
    Smf phrase;
    std::string error;
    ASSERT_TRUE(ReadSmf(bytes, phrase, error)) << error;
    const int category = CategoryOfValue(FirstProgramChange(bytes));
    const int track = category == 0 ? 6 : category == 1 ? 5 : 1;
    // Frame 2 of a song: the track's channel moved by ten, except drums.
    const int channel = ChannelOfTrack(track) + (track == 6 ? 0 : 10);
    const std::string song = "@ tempo  120\r\n@ tpqn  480\r\n# 0 0 " + reset + "\r\n# " +
                             std::to_string(channel) + " 64 " + Relative(path) + "\r\n\r\n";
    Smf out;
    std::string message;
    ASSERT_EQ(Weld(song, out, message), 0) << message;
    EXPECT_EQ(out.format, 0);
    EXPECT_EQ(CountNotes(out, channel), CountNotes(phrase, -1));
    bool program = false;
    for (const Event& e : out.events) {
      if (e.status == (0xC0 | channel)) {
        program = true;
        EXPECT_EQ(e.tick, 64u * 120 + 1920) << "the program change one bar into frame 2";
      }
    }
    EXPECT_TRUE(program);
    ++merged;
  }
  EXPECT_GT(merged, 140 * static_cast<int>(sets.size()));
}

TEST_F(MergeLibrary, MergesEveryDemoSong) {
  int songs = 0;
  for (const fs::DirEntry& entry : fs::ListDirectory(layout_.documents, "*.qvl")) {
    SCOPED_TRACE(entry.name);
    Smf out;
    std::string message;
    ASSERT_EQ(Weld(ReadBinary(fs::PathIn(layout_.documents, entry.name)), out, message), 0)
        << message;
    EXPECT_GT(CountNotes(out, 9), 50) << "drums";
    EXPECT_GT(CountNotes(out, 1), 20) << "bass";
    EXPECT_GT(CountNotes(out, 2), 20) << "track 1";
    EXPECT_GT(out.events.back().tick, 8u * 64 * 120) << "at least eight frames long";
    ++songs;
  }
  EXPECT_GE(songs, 3);
}

}  // namespace
}  // namespace phrasecheck
