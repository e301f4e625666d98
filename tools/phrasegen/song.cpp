#include "tools/phrasegen/song.h"

#include "tools/phrasegen/text.h"

namespace phrasegen {
namespace {

// The distance between the starts of two frames in the document: the third frame starts at 128.
constexpr int kFrameSteps = 64;
constexpr std::size_t kLongestTitle = 63;

std::string Number(int value) {
  // Numbers in a document stand after a blank, with a leading blank of
  // their own when they are not negative.
  std::string text = value >= 0 ? " " : "";
  text += std::to_string(value);
  return text;
}

}  // namespace

SongSpec ParseSong(std::string_view text, std::string_view source) {
  SongSpec song;
  for (const SourceLine& line : SplitLines(text, source)) {
    const auto& w = line.words;
    // Ruling out a line without words here is what lets the branches below read w[0].
    if (line.hasColon || w.empty()) throw ParseError(source, line.number, "unexpected ':'");
    if (w[0] == "title" && w.size() == 2) {
      if (w[1].size() > kLongestTitle) {
        throw ParseError(source, line.number, "a title holds at most 63 characters");
      }
      // WriteDocument puts the title between double quotes, in a document whose items begin with
      // '@' or '#'.
      for (char c : w[1]) {
        if (c == '"' || c == '#' || c == '@') {
          throw ParseError(source, line.number, "a title may not hold '\"', '#' or '@'");
        }
      }
      song.title = w[1];
    } else if (w[0] == "tempo" && w.size() == 2) {
      song.tempo = ParseInt(w[1], 30, 280, "tempo", source, line.number);
    } else if (w[0] == "frame" && w.size() == 1 + kTrackCount) {
      std::array<std::string, kTrackCount> frame;
      for (int t = 0; t < kTrackCount; ++t) frame[t] = w[1 + t] == "-" ? "" : w[1 + t];
      song.frames.push_back(frame);
      // One entry for each frame, repeats included, because WriteDocument looks up the line by
      // frame index.
      song.frameLines.push_back(line.number);
    } else if (w[0] == "repeat" && w.size() == 2) {
      if (song.frames.empty()) throw ParseError(source, line.number, "no frame to repeat");
      const int times = ParseInt(w[1], 1, kFrames, "repeat", source, line.number);
      // The count is of further copies: a frame followed by "repeat 2" fills three frames. Adding
      // a vector's own last element is allowed even when the vector has to grow.
      for (int i = 0; i < times; ++i) {
        song.frames.push_back(song.frames.back());
        song.frameLines.push_back(line.number);
      }
    } else if (w[0] == "frame") {
      throw ParseError(source, line.number, "a frame names six tracks ('-' for none)");
    } else {
      throw ParseError(source, line.number, "expected title, tempo, frame or repeat");
    }
    // Tested after each line, so a repeat can overshoot the limit, to 80 frames at most, before it
    // is refused.
    if (song.frames.size() > static_cast<std::size_t>(kFrames)) {
      throw ParseError(source, line.number, "a song holds at most 40 frames");
    }
  }
  if (song.frames.empty()) throw ParseError(source, 1, "a song needs at least one frame");
  return song;
}

std::string WriteDocument(const SongSpec& song, const std::map<std::string, Category>& library,
                          std::string_view prefix, int tpqn, std::string_view source) {
  std::string out;
  if (!song.title.empty()) out += "@ title \"" + song.title + "\"\r\n";
  out += "@ tempo " + Number(song.tempo) + "\r\n";
  out += "@ tpqn " + Number(tpqn) + "\r\n";
  // Frames go in playing order, and within each the tracks run from the highest number down to 1.
  // Any bad name throws before the text is returned, so the caller never gets half a document.
  for (std::size_t f = 0; f < song.frames.size(); ++f) {
    for (int track = kTrackCount; track >= 1; --track) {
      const std::string& name = song.frames[f][track - 1];
      if (name.empty()) continue;
      const auto found = library.find(name);
      if (found == library.end()) {
        throw ParseError(source, song.frameLines[f], "no phrase named '" + name + "'");
      }
      if (!TrackAccepts(track, found->second)) {
        throw ParseError(source, song.frameLines[f],
                         name + " (" + std::string(CategoryName(found->second)) +
                             ") may not lie on track " + std::to_string(track));
      }
      // Quoted, as the composer writes its documents.
      out += "# " + Number(TrackChannel(track)) + " " +
             Number(static_cast<int>(f) * kFrameSteps) + " \"" + std::string(prefix) + name +
             ".mid\"\r\n";
    }
  }
  out += "\r\n";
  return out;
}

}  // namespace phrasegen
