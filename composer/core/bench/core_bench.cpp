// The composer core's three timed paths, on real files in a scratch
// directory (warm cache: every file is read once before timing):
//  - SetPhrase over a database of 10,000 phrase files (goal 500 ms);
//  - LoadSong of a full 240-cell document, each phrase's category included
//    (goal 50 ms);
//  - the Play path of a full song: the song file written, merged, copied to
//    the play file and playing in the sequencer (goal 30 ms once the
//    SoundFont is loaded; timing-only output unless QUAVLET_AUDIO says
//    otherwise).
//
//   build/bench/composer_core_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <stdlib.h>

#include <chrono>
#include <string>

#include <benchmark/benchmark.h>

#include "composer/core/common/paths.h"
#include "composer/core/core_state.h"
#include "composer/core/documents/song_document.h"
#include "composer/core/phrases/phrase_library.h"
#include "composer/core/playback/playback.h"
#include "composer/core/testing/fake_palette.h"
#include "composer/core/testing/fake_views.h"
#include "merge/testing/phrases.h"
#include "platform/fs/fs.h"

namespace core = composer::core;
namespace fs = platform::fs;

namespace {

const char* const kPrefixes[] = {"dr", "bs", "gt", "sy", "kb", "st", "wd", "ot"};
// A channel and program of each category's prefix.
const int kChannels[] = {9, 1, 2, 3, 4, 5, 6, 7};
const int kPrograms[] = {0, 33, 27, 88, 0, 48, 73, 120};

std::string Scratch(const char* name) {
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/" + name + ".XXXXXX";
  if (!::mkdtemp(tmpl.data())) std::abort();
  return tmpl;
}

void RemoveTree(const std::string& dir) {
  std::string cmd = "rm -rf '" + dir + "'";
  if (std::system(cmd.c_str()) != 0) std::abort();
}

// A phrase of about `bytes` bytes of category k, in the database layout.
std::string PhraseOf(int k, std::uint32_t seed, std::size_t bytes) {
  return songweld::testing::SizedPhrase(seed, kChannels[k], kPrograms[k], bytes);
}

void BM_SetPhrase(benchmark::State& st) {
  const int count = static_cast<int>(st.range(0));
  std::string dir = Scratch("setphrase_bench");
  for (int i = 0; i < count; ++i) {
    int k = i % 8;
    std::string name = std::string(kPrefixes[k]) + std::to_string(i) + ".mid";
    fs::WriteFile(fs::PathIn(dir, name), PhraseOf(k, static_cast<std::uint32_t>(i), 1500));
  }
  core::Settings settings;
  settings.DataPath = dir;
  core::Texts texts;
  core::testing::RecordingPrompter prompter;
  core::ErrorReporter reporter(texts, prompter);
  core::PhraseLibrary library;
  {
    core::testing::FakePalette warm;
    core::SetPhrase(library, settings, texts, prompter, reporter, warm, core::NullPlayDevice());
  }
  for (auto _ : st) {
    core::testing::FakePalette palette;
    core::SetPhrase(library, settings, texts, prompter, reporter, palette, core::NullPlayDevice());
    benchmark::DoNotOptimize(palette.menus[2].Count());
  }
  if (!prompter.shown.empty()) st.SkipWithError("a phrase was reported");
  st.counters["files"] = count;
  RemoveTree(dir);
}
BENCHMARK(BM_SetPhrase)->Arg(10000)->Unit(benchmark::kMillisecond);

// A home directory with one phrase per cell of the map, and the document
// that names all 240.
struct FullSong {
  FullSong() {
    home = Scratch("fullsong_bench");
    fs::MakeDirectory(home + "/data", fs::Target::kAsGiven);
    fs::WriteFile(home + "/kt_reset.mid", songweld::testing::ResetPhrase());
    document = "@ title \"Full\"\r\n@ tempo  120\r\n@ tpqn  480\r\n";
    for (int frame = 1; frame <= core::LastFrame; ++frame)
      for (int row = core::RowDrums; row >= core::RowTrack1; --row) {
        int k = row == core::RowDrums ? 0 : row == core::RowBass ? 1 : 2 + (frame + row) % 6;
        std::string name = std::string(kPrefixes[k]) + "f" + std::to_string(frame) + "r" + std::to_string(row) + ".mid";
        fs::WriteFile(home + "/data/" + name,
                      PhraseOf(k, static_cast<std::uint32_t>(frame * 7 + row), 2000 + 100 * ((frame + row) % 20)));
        document += "# " + std::to_string(core::TrackChannel(row)) + " " +
                    std::to_string(core::FrameStartStep(frame)) + " data/" + name + "\r\n";
      }
    document += "\r\n";
    state.settings.HomePath = home;
    state.settings.DataPath = home + "/data";
    state.settings.ModuleInit = home + "/kt_reset.mid";
    state.settings.TPQN = 480;
    state.views.songMap = &grid;
    state.views.prompter = &prompter;
    state.views.tempoSlider = &slider;
  }
  ~FullSong() { RemoveTree(home); }
  std::string home;
  std::string document;
  core::CoreState state;
  core::testing::FakeSongMap grid;
  core::testing::RecordingPrompter prompter;
  core::testing::FakeTempoSlider slider;
};

void BM_LoadSong(benchmark::State& st) {
  FullSong song;
  int savedTempo = 0;
  core::LoadSong(song.document, song.state, savedTempo);
  for (auto _ : st) {
    core::LoadSong(song.document, song.state, savedTempo);
    benchmark::DoNotOptimize(song.state.song.CellCategory[3][20]);
  }
  int filled = 0;
  for (int row = 1; row <= core::RowDrums; ++row)
    for (int frame = 1; frame <= core::LastFrame; ++frame) filled += song.state.song.IsEmpty(row, frame) ? 0 : 1;
  if (filled != 240 || !song.prompter.shown.empty()) st.SkipWithError("the document did not load whole");
}
BENCHMARK(BM_LoadSong)->Unit(benchmark::kMillisecond);

std::string LibraryDirectory() {
  const char* dir = ::getenv("QUAVLET_BIN_DIR");
  return dir && *dir ? dir : COMPOSER_CORE_BENCH_BIN_DIR;
}

void BM_PlayFullSong(benchmark::State& st) {
  ::setenv("QUAVLET_AUDIO", "none", 0);
  FullSong song;
  int savedTempo = 0;
  core::LoadSong(song.document, song.state, savedTempo);
  core::PlaybackState play;
  core::ChooseWorkFiles(play, song.state.settings);
  core::Libraries libs(LibraryDirectory());
  // The first play starts the synthesizer and loads its SoundFont.
  core::PlayFrames(1, 40, song.state, play, libs);
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (core::GetPlayMode(song.state, play, libs) != "playing" && std::chrono::steady_clock::now() < until) {
  }
  for (auto _ : st) {
    play.Mix.MixValid = 0;  // the map changed: write, merge and play again
    if (core::PlayFrames(1, 40, song.state, play, libs) != 1) st.SkipWithError("nothing played");
  }
  if (core::GetPlayMode(song.state, play, libs) != "playing" || !song.prompter.shown.empty())
    st.SkipWithError("the song is not playing");
  core::ClosePlayDevice(song.state, play, libs);
  core::DeleteWorkFiles(play);
}
BENCHMARK(BM_PlayFullSong)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
