// Any bytes as a song document (or a kept song naming its document): the
// check for a song file and the reading never crash, reading fills only the
// map's cells with paths and never writes a file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "composer/core/core_state.h"
#include "composer/core/documents/recovery.h"
#include "composer/core/documents/song_document.h"
#include "composer/core/testing/fake_views.h"
#include "platform/fs/fs.h"
#include "platform/fs/system.h"
#include "platform/fs/testing/memory_system.h"

namespace core = composer::core;

namespace {

// A home directory with one real phrase file, so entries that name it are
// read through the phrase library too. It lives in a file tree in memory:
// every entry goes through the whole file layer (names matched ignoring
// case, folders listed) without the disk.
const std::string& Home() {
  static const std::string& dir = *new std::string([] {
    static platform::fs::testing::MemorySystem& memory = *new platform::fs::testing::MemorySystem;
    platform::fs::UseSystem(&memory);
    const std::string home = "/Load Song";
    if (!platform::fs::MakeDirectories(home + "/data", platform::fs::Target::kAsGiven)) std::abort();
    const char phrase[] = "MThd\0\0\0\6\0\0\0\1\1\xE0MTrk\0\0\0\x0E\0\xFF\x51\3\7\xA1\x20\0\xC2\x1B\0\xFF\x2F\0";
    if (!platform::fs::WriteFile(home + "/data/gtclean.mid", std::string(phrase, sizeof phrase - 1))) std::abort();
    return home;
  }());
  return dir;
}

// The song-map grid as reading sees it. Nothing the checks look at is in
// the grid, so it does not keep every cell: a cell outside the grid is
// refused as the recording grid of the tests refuses it
// (std::out_of_range), and each text or picture handed over is read (the
// last one kept), so that one handed over from freed memory is caught.
class SongMapGrid : public core::SongMapView {
 public:
  int CurrentRow() const override { return row_; }
  int CurrentColumn() const override { return column_; }
  void SetCurrentCell(int row, int column) override {
    row_ = row;
    column_ = column;
  }
  void SetCellText(int row, int column, const std::string& text) override {
    Check(row, column);
    if (!text.empty()) lastText_ = text;
  }
  void SetCellPicture(int row, int column, const core::Picture& picture) override {
    Check(row, column);
    if (!picture.empty()) lastPicture_ = picture;
  }
  void SetScrollPosition(int, int) override {}
  // It keeps no cells, so there is nothing to empty.
  void ClearCells(int, int) override {}

 private:
  static void Check(int row, int column) {
    // Negative numbers compare as large ones.
    if (static_cast<unsigned>(row) >= unsigned{core::MapRows} ||
        static_cast<unsigned>(column) >= unsigned{core::MapColumns})
      throw std::out_of_range("no such cell");
  }
  int row_ = 1;
  int column_ = 1;
  std::string lastText_;
  core::Picture lastPicture_;
};

// Says Yes to every question. Each text and title asked with is read
// whole, so that one handed over from freed memory is caught.
class YesPrompter : public core::MessagePrompter {
 public:
  int ShowMessage(const std::string& text, int, const std::string& title) override {
    read_ += text.find('\0') + title.find('\0');
    return core::kIdYes;
  }

 private:
  std::size_t read_ = 0;
};

// The composer's state, made once (it holds thousands of strings): reading
// a song begins by clearing the whole map, so every input starts from an
// empty song all the same. The views the checks look at are made new for
// each input.
struct Composer {
  core::CoreState state;
  SongMapGrid grid;
  YesPrompter prompter;
  const std::string home = Home();
  const std::string data = Home() + "/data";
};

Composer& TheComposer() {
  static Composer& composer = *new Composer;
  return composer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Composer& composer = TheComposer();
  core::CoreState& state = composer.state;
  SongMapGrid& grid = composer.grid;
  core::testing::FakeTempoSlider slider;
  state.views.songMap = &grid;
  state.views.prompter = &composer.prompter;
  state.views.tempoSlider = &slider;
  state.settings.HomePath = composer.home;
  state.settings.DataPath = composer.data;
  int savedTempo = 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // A kept song's text names its document, if at all, by an absolute path
  // that the URI of the copy gives back.
  const std::string kept = core::KeptDocumentName(text);
  if (!kept.empty() && (kept.front() != '/' || core::FileUriPath(core::FileUri(kept)) != kept)) __builtin_trap();
  // As opening does: a text that is no song file is refused and leaves the
  // song as it was.
  state.song.SongTitle = "before";
  if (!core::IsSongFileText(text)) {
    if (state.song.SongTitle != "before" || savedTempo != 0) __builtin_trap();
    return 0;
  }
  core::LoadSong(text, state, savedTempo);
  if (slider.value < core::kMinTempo || slider.value > core::kMaxTempo) __builtin_trap();
  if (state.song.SongTitle.size() > 4 * core::kTitleLimit) __builtin_trap();
  for (int row = 0; row < core::MapRows; ++row)
    if (!state.song.CellPath[row][0].empty()) __builtin_trap();
  for (int col = 0; col < core::MapColumns; ++col)
    if (!state.song.CellPath[0][col].empty()) __builtin_trap();
  if (platform::fs::ListDirectory(composer.home).size() != 1) __builtin_trap();
  return 0;
}
