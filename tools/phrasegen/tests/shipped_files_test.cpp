// The shipped settings and demo songs, as built into the bin folder: a
// composer started there must find the phrase database, the reset file
// and the document folder, and every demo song must load phrase by phrase.
#include <gtest/gtest.h>

#include <set>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "tools/phrasegen/tests/shipped_layout.h"
#include "tools/phrasegen/tests/smf_reader.h"

namespace phrasecheck {
namespace {
namespace fs = platform::fs;

TEST(ShippedSettings, NameEverySettingWithValidValues) {
  const ShippedLayout layout = ResolveShippedLayout();
  for (const char* key : {"HomePath", "DataPath", "ModuleInit", "DefaultTempo", "TPQN",
                          "RepeatPlayFlag", "SaveDatFlag"}) {
    EXPECT_TRUE(layout.settings.count(key)) << key;
  }
  // A missing key makes at() throw and a value that is not a number makes stoi throw, and either
  // fails the test.
  const int tempo = std::stoi(layout.settings.at("DefaultTempo"));
  EXPECT_GE(tempo, 30);
  EXPECT_LE(tempo, 280);
  // Compared as text, so a value such as "0480" does not count as valid.
  const std::set<std::string> resolutions = {"48", "96", "120", "240", "480"};
  EXPECT_TRUE(resolutions.count(layout.settings.at("TPQN")));
  EXPECT_EQ(layout.settings.at("SaveDatFlag"), "1");
  // Relative paths, so that the tree works wherever it is built or installed.
  for (const char* key : {"HomePath", "DataPath", "ModuleInit"}) {
    EXPECT_FALSE(fs::IsAbsolute(layout.settings.at(key))) << key;
  }
}

TEST(ShippedSettings, PointAtTheDatabaseTheResetFileAndTheDocuments) {
  const ShippedLayout layout = ResolveShippedLayout();
  EXPECT_TRUE(fs::IsDirectory(layout.home)) << layout.home;
  EXPECT_TRUE(fs::IsDirectory(layout.data)) << layout.data;
  EXPECT_GT(PhraseFiles(layout.data).size(), 100u);
  EXPECT_TRUE(fs::IsFile(layout.reset)) << layout.reset;
  EXPECT_EQ(fs::EntryName(layout.reset), "kt_reset.mid");
  EXPECT_TRUE(fs::IsDirectory(layout.documents)) << layout.documents;
}

// One "#" line of a document. `step` is the start in sixteenths, 64 to a frame, and `path` has its
// quotes removed.
struct Entry {
  int channel = 0;
  int step = 0;
  std::string path;
};

struct Document {
  std::string name;
  std::string text;
  std::vector<std::string> lines;
  std::vector<Entry> entries;
  std::string title;
  int tempo = 0;
};

std::vector<Document> ReadDocuments(const ShippedLayout& layout) {
  std::vector<Document> docs;
  for (const fs::DirEntry& entry : fs::ListDirectory(layout.documents, "*.qvl")) {
    Document doc;
    doc.name = entry.name;
    doc.text = ReadBinary(fs::PathIn(layout.documents, entry.name));
    std::size_t start = 0;
    while (start < doc.text.size()) {
      const std::size_t end = doc.text.find("\r\n", start);
      if (end == std::string::npos) {
        doc.lines.push_back(doc.text.substr(start) + "<no CR LF>");
        break;
      }
      doc.lines.push_back(doc.text.substr(start, end - start));
      start = end + 2;
    }
    for (const std::string& line : doc.lines) {
      std::istringstream words(line);
      std::string first;
      words >> first;
      if (first == "#") {
        Entry e;
        words >> e.channel >> e.step >> std::quoted(e.path);
        doc.entries.push_back(e);
      } else if (line.rfind("@ title \"", 0) == 0) {
        doc.title = line.substr(9, line.size() - 10);
      } else if (first == "@") {
        std::string key;
        int value = 0;
        words >> key >> value;
        if (key == "tempo") doc.tempo = value;
      }
    }
    docs.push_back(std::move(doc));
  }
  return docs;
}

// Inverse of ChannelOfTrack for the channels of the first frame: 5 gives track 4, and a channel no
// track uses gives 0.
int TrackOfChannel(int channel) {
  for (int track = 1; track <= 6; ++track) {
    if (ChannelOfTrack(track) == channel) return track;
  }
  return 0;
}

std::string Stem(const std::string& path) {
  std::string name = fs::EntryName(path);
  return name.substr(0, name.size() - 4);
}

TEST(DemoSongs, ThreeDocumentsWrittenLineByLine) {
  const std::vector<Document> docs = ReadDocuments(ResolveShippedLayout());
  ASSERT_GE(docs.size(), 3u);
  for (const Document& doc : docs) {
    SCOPED_TRACE(doc.name);
    ASSERT_GE(doc.lines.size(), 4u);
    EXPECT_EQ(doc.lines[0].rfind("@ title \"", 0), 0u);
    EXPECT_EQ(doc.lines[1].rfind("@ tempo  ", 0), 0u);
    EXPECT_EQ(doc.lines[2], "@ tpqn  480");
    EXPECT_EQ(doc.lines.back(), "") << "a document ends with an empty line";
    EXPECT_FALSE(doc.title.empty());
    EXPECT_GE(doc.tempo, 90);
    EXPECT_LE(doc.tempo, 160);
    // Runs from the first line after the three headers to the one before the closing empty line,
    // so each line between must be an entry.
    for (std::size_t i = 3; i + 1 < doc.lines.size(); ++i) {
      EXPECT_EQ(doc.lines[i].rfind("#  ", 0), 0u) << doc.lines[i];
    }
  }
}

TEST(DemoSongs, EveryPhraseExistsAndLiesOnATrackThatAcceptsIt) {
  const ShippedLayout layout = ResolveShippedLayout();
  for (const Document& doc : ReadDocuments(layout)) {
    SCOPED_TRACE(doc.name);
    for (const Entry& e : doc.entries) {
      const int track = TrackOfChannel(e.channel);
      ASSERT_GE(track, 1) << "channel " << e.channel << " belongs to no track";
      EXPECT_EQ(e.step % 64, 0);
      EXPECT_LT(e.step / 64, 40);
      EXPECT_FALSE(fs::IsAbsolute(e.path)) << "phrases are kept relative to HomePath";
      const std::string path = fs::PathIn(layout.home, e.path);
      ASSERT_TRUE(fs::IsFile(path)) << path;
      const int category = CategoryOfValue(FirstProgramChange(ReadBinary(path)));
      EXPECT_TRUE(TrackAccepts(track, category)) << e.path << " on track " << track;
    }
  }
}

TEST(DemoSongs, ArrangementsUseAllTracksOverSeveralFramesWithIntroFillAndEnding) {
  for (const Document& doc : ReadDocuments(ResolveShippedLayout())) {
    SCOPED_TRACE(doc.name);
    std::set<int> tracks;
    int lastFrame = 0;
    int previousFrame = 0;
    // One above the highest track, so that any track may open the first frame.
    int previousTrack = 7;
    std::string firstDrums, lastDrums;
    bool fill = false;
    for (const Entry& e : doc.entries) {
      const int frame = e.step / 64 + 1;
      const int track = TrackOfChannel(e.channel);
      // Frames ascending, and within a frame the tracks from 6 down to 1.
      EXPECT_TRUE(frame > previousFrame || (frame == previousFrame && track < previousTrack))
          << e.path << " in frame " << frame;
      previousFrame = frame;
      previousTrack = track;
      tracks.insert(track);
      lastFrame = std::max(lastFrame, frame);
      if (track == 6) {
        // Stays empty when frame 1 has no drum phrase, and the search for "intro" then fails as it
        // should.
        if (frame == 1) firstDrums = Stem(e.path);
        // Overwritten at each drum entry. As frames ascend, the value left at the end belongs to
        // the last frame that has drums.
        lastDrums = Stem(e.path);
        if (Stem(e.path).find("fill") != std::string::npos) fill = true;
      }
    }
    // The tracks are gathered over the whole song, so no single frame has to use all six.
    EXPECT_EQ(tracks.size(), 6u);
    EXPECT_GE(lastFrame, 8);
    EXPECT_NE(firstDrums.find("intro"), std::string::npos) << firstDrums;
    EXPECT_NE(lastDrums.find("end"), std::string::npos) << lastDrums;
    EXPECT_TRUE(fill);
  }
}

}  // namespace
}  // namespace phrasecheck
