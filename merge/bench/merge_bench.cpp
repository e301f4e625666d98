// The merge of a full song map: 240 phrase files of 2 to 4 KB (6 tracks by
// 40 frames, the largest song the composer exports) plus the reset file,
// and ten times as many to show how the cost grows. Measured against
// merely opening and reading the same files.
//
//   build/bench/merge_bench --benchmark_repetitions=20 --benchmark_report_aggregates_only=true
//
// BM_SongForms: hand-written song files of 240 to 24,000 entries, names
// quoted or not.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "merge/core/merge_phrases.h"
#include "merge/core/output_file.h"
#include "merge/core/phrase_file.h"
#include "merge/core/song_file.h"
#include "merge/core/song_weld.h"
#include "merge/core/whole_file.h"
#include "merge/testing/bench_songs.h"
#include "merge/testing/phrases.h"
#include "platform/fs/fs.h"

namespace {

struct Song {
  std::string dir;
  std::string songFile;
  std::string script;
  std::vector<std::string> files;  // the song file and every phrase file
};

// Channels of the six tracks; five move by 10 on even frames.
constexpr int kTrackChannel[6] = {2, 3, 4, 5, 1, 9};

Song MakeSong(int phrases) {
  Song song;
  std::string tmpl = "/tmp/songweld-bench-XXXXXX";
  if (!::mkdtemp(tmpl.data())) std::abort();
  song.dir = tmpl;
  const std::string reset = song.dir + "/kt_reset.mid";
  platform::fs::WriteFile(reset, songweld::testing::ResetPhrase());
  song.script = "@title \"Benchmark\"\n@tempo 120\n@tpqn 480\n#0 0 " + reset + "\n";
  song.songFile = song.dir + "/song.mid";
  song.files.push_back(song.songFile);
  song.files.push_back(reset);
  std::uint32_t state = 12345;
  for (int k = 0; k < phrases; ++k) {
    const int frame = k / 6, track = k % 6;
    int channel = kTrackChannel[track];
    if (track != 5 && frame % 2 == 1) channel += 10;  // frame numbers count from 1
    state = state * 1103515245u + 12345u;
    const std::size_t bytes = 2048 + (state >> 8) % 2048;
    char name[32];
    std::snprintf(name, sizeof name, "/ph%04d.mid", k);
    const std::string path = song.dir + name;
    platform::fs::WriteFile(path, songweld::testing::SizedPhrase(static_cast<std::uint32_t>(k), channel & 15,
                                                                 track * 8, bytes));
    song.script += "#" + std::to_string(channel) + " " + std::to_string(frame * 64) + " " + path + "\n";
    song.files.push_back(path);
  }
  return song;
}

const Song& SongOf(int phrases) {
  static std::map<int, Song> songs;
  auto it = songs.find(phrases);
  if (it == songs.end()) {
    it = songs.emplace(phrases, MakeSong(phrases)).first;
    static bool cleanup = [] {
      std::atexit([] {
        for (auto& [n, s] : songs) std::filesystem::remove_all(s.dir);
      });
      return true;
    }();
    (void)cleanup;
  }
  return it->second;
}

// One timed SongWeld call per iteration on `songFile`, written anew with
// `script` before each (the call replaces it); the output's size as a
// counter.
void TimeSongWeld(benchmark::State& state, const std::string& songFile, const std::string& script) {
  char message[128];
  for (auto _ : state) {
    platform::fs::WriteFile(songFile, script);
    auto start = std::chrono::steady_clock::now();
    int rc = songweld::SongWeld(songFile.c_str(), message);
    auto end = std::chrono::steady_clock::now();
    if (rc != 0) {
      state.SkipWithError(message);
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  state.counters["output_bytes"] = static_cast<double>(platform::fs::FileSize(songFile).value_or(0));
}

void BM_SongWeld(benchmark::State& state) {
  const Song& song = SongOf(static_cast<int>(state.range(0)));
  TimeSongWeld(state, song.songFile, song.script);
}
BENCHMARK(BM_SongWeld)->Arg(240)->Arg(2400)->UseManualTime()->Unit(benchmark::kMillisecond);

// One call split into its steps: reading the song file and the phrase
// files, merging, writing the output. Each step's wall time is a counter
// (milliseconds per call).
void BM_Steps(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const Song& song = SongOf(static_cast<int>(state.range(0)));
  double load = 0, merge = 0, write = 0;
  for (auto _ : state) {
    platform::fs::WriteFile(song.songFile, song.script);
    songweld::FileRecord songRecord, output;
    songweld::SongHeader header;
    songRecord.path = output.path = song.songFile;
    const auto t0 = Clock::now();
    int rc = songweld::ReadWholeFile(songRecord);
    if (rc == 0) rc = songweld::ParseSongFile(songRecord, header);
    if (rc == 0) rc = songweld::LoadPhrases(header, output);
    const auto t1 = Clock::now();
    if (rc == 0) rc = songweld::MergePhrases(header, output);
    const auto t2 = Clock::now();
    if (rc == 0) rc = songweld::WriteOutputFile(output);
    const auto t3 = Clock::now();
    songweld::ReleaseAll(songRecord, header, output);
    if (rc != 0) {
      state.SkipWithError("a step failed");
      break;
    }
    load += std::chrono::duration<double, std::milli>(t1 - t0).count();
    merge += std::chrono::duration<double, std::milli>(t2 - t1).count();
    write += std::chrono::duration<double, std::milli>(t3 - t2).count();
    state.SetIterationTime(std::chrono::duration<double>(t3 - t0).count());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["load_ms"] = load / n;
  state.counters["merge_ms"] = merge / n;
  state.counters["write_ms"] = write / n;
}
BENCHMARK(BM_Steps)->Arg(240)->Arg(2400)->UseManualTime()->Unit(benchmark::kMillisecond);

// Hand-written song files: 240 phrase files of about 1 KB named again and
// again, entry after entry along the song map (six to a frame), the names
// in double quotes or not. What differs is only how the song file reader
// finds the quotes; the two forms must cost alike at every length.
struct FormSong {
  std::string songFile;
  std::string script;
};

const FormSong& FormSongOf(int entries, bool quoted) {
  static std::map<std::pair<int, bool>, FormSong> songs;
  static std::string phraseDir;
  if (phraseDir.empty()) {
    std::string tmpl = "/tmp/songweld-forms-XXXXXX";
    if (!::mkdtemp(tmpl.data())) std::abort();
    phraseDir = tmpl;
    for (int k = 0; k < songweld::testing::kFormPhrases; ++k)
      platform::fs::WriteFile(phraseDir + "/" + songweld::testing::FormPhraseName(k), songweld::testing::FormPhrase(k));
    std::atexit([] { std::filesystem::remove_all(phraseDir); });
  }
  auto it = songs.find({entries, quoted});
  if (it != songs.end()) return it->second;
  FormSong song;
  song.songFile = phraseDir + (quoted ? "/quoted" : "/plain") + std::to_string(entries) + ".sng";
  song.script = songweld::testing::FormScript(entries, quoted, phraseDir);
  return songs.emplace(std::make_pair(entries, quoted), song).first->second;
}

void BM_SongForms(benchmark::State& state) {
  const FormSong& song = FormSongOf(static_cast<int>(state.range(0)), state.range(1) != 0);
  TimeSongWeld(state, song.songFile, song.script);
}
BENCHMARK(BM_SongForms)
    ->ArgNames({"entries", "quoted"})
    ->ArgsProduct({{240, 2400, 24000}, {1, 0}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Reading the same files through the same file layer, nothing else.
void BM_ReadFiles(benchmark::State& state) {
  const Song& song = SongOf(static_cast<int>(state.range(0)));
  platform::fs::WriteFile(song.songFile, song.script);
  std::string bytes;
  std::size_t total = 0;
  for (auto _ : state) {
    total = 0;
    for (const std::string& path : song.files) {
      platform::fs::ReadFile(path, bytes);
      total += bytes.size();
    }
    benchmark::DoNotOptimize(total);
  }
  state.counters["input_bytes"] = static_cast<double>(total);
}
BENCHMARK(BM_ReadFiles)->Arg(240)->Arg(2400)->Unit(benchmark::kMillisecond);

// The same with bare open/read/close, the least any reader can do.
void BM_ReadFilesPosix(benchmark::State& state) {
  const Song& song = SongOf(static_cast<int>(state.range(0)));
  platform::fs::WriteFile(song.songFile, song.script);
  static char buffer[1 << 16];
  for (auto _ : state) {
    std::size_t total = 0;
    for (const std::string& path : song.files) {
      int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      ssize_t n;
      while ((n = ::read(fd, buffer, sizeof buffer)) > 0) total += static_cast<std::size_t>(n);
      ::close(fd);
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_ReadFilesPosix)->Arg(240)->Arg(2400)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
