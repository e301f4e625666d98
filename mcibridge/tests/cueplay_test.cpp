// The cueplay command, run as a user runs it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/mci/errors.h"
#include "platform/mci/tests/smf_writer.h"
#include "platform/mci/tests/standard_variants.h"
#include "platform/mci/tests/scratch_dir.h"
#include "platform/mci/tests/wav_reader.h"
#include "platform/testing/shell.h"

namespace {

namespace fs = std::filesystem;
using platform::testing::ShellQuote;

// A status of -1 means that the command could not be started or did not exit normally.
struct RunResult {
  int status = -1;
  std::string output;
  double seconds = 0;
};

// Runs cueplay with extra environment settings, its output and errors
// gathered together.
RunResult Cueplay(const std::string& env, const std::string& args) {
  const char* bin = std::getenv("QUAVLET_BIN_DIR");
  // Both env and args are pasted into the shell line as they are, so callers must quote paths in
  // them; only the program's path is quoted here.
  std::string command = "env " + env + " " + ShellQuote(std::string(bin ? bin : ".") + "/cueplay") + " " + args + " 2>&1";
  RunResult r;
  auto start = std::chrono::steady_clock::now();
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  // Waits for the command to end, so the time taken next covers the whole run, start-up included.
  int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return r;
}

// Takes the expected wording from the library's own table, so rewording a message does not break
// the tests.
std::string TextOf(uint32_t code) { return std::string(platform::mci::ErrorText(code)); }

class CueplayTest : public platform::mci::testing::ScratchDirTest {
 protected:
  CueplayTest() : ScratchDirTest("quavlet-cueplay-") {}
};

TEST_F(CueplayTest, PlaysAFileInTimeWithoutASoundDevice) {
  smfw::Track t;
  t.Tempo(0, 240);
  // Eight beats of 480 ticks make two bars of 1920. At 240 beats a minute a beat lasts 0.25 s, so
  // the song takes 2 s.
  for (int beat = 0; beat < 8; ++beat) t.Note(beat * 480, 240, 0, 60);
  std::string song = Write("two bars.mid", smfw::File({t.Chunk(2 * 1920)}, 480));
  RunResult r = Cueplay("QUAVLET_AUDIO=none", ShellQuote(song));
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("no sound (timing only)"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("playing  "), std::string::npos) << r.output;
  // The position is a song pointer, which counts sixteenth notes: 8 beats x 4 = 32. The two spaces
  // are those cueplay prints between mode and position.
  EXPECT_NE(r.output.find("stopped  32"), std::string::npos) << r.output;
  EXPECT_GT(r.seconds, 1.5);  // two bars at 240 take two seconds
}

TEST_F(CueplayTest, TempoOptionChangesTheSpeed) {
  smfw::Track t;
  t.Tempo(0, 60);
  for (int beat = 0; beat < 16; ++beat) t.Note(beat * 480, 240, 0, 60);
  std::string song = Write("slow.mid", smfw::File({t.Chunk(4 * 1920)}, 480));  // 16 s at 60
  RunResult r = Cueplay("QUAVLET_AUDIO=none", ShellQuote(song) + " --tempo 480");              // 2 s at 480
  EXPECT_EQ(r.status, 0) << r.output;
  // The limit lies between the 2 s expected and the 16 s at the file's own tempo, leaving room for
  // a slow start while still proving that the option took effect.
  EXPECT_LT(r.seconds, 10.0);
  // Tempo changes the time but not the position: 16 beats x 4 = 64.
  EXPECT_NE(r.output.find("stopped  64"), std::string::npos) << r.output;
}

TEST_F(CueplayTest, ReportsErrorsInWords) {
  RunResult missing = Cueplay("QUAVLET_AUDIO=none", ShellQuote((dir_ / "none.mid").string()));
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.output.find(TextOf(platform::mci::kFileNotFound)), std::string::npos) << missing.output;

  smfw::Track t;
  t.Note(0, 240, 0, 60);
  std::string song = Write("ok.mid", smfw::File({t.Chunk()}, 480));
  // The song is valid here, so the failure comes from the SoundFont, which is needed even when the
  // output is "none". The setting is quoted whole because its path may hold spaces.
  RunResult noFont = Cueplay("QUAVLET_AUDIO=none " + ShellQuote("QUAVLET_SOUNDFONT=" + (dir_ / "no.sf2").string()), ShellQuote(song));
  EXPECT_EQ(noFont.status, 1);
  EXPECT_NE(noFont.output.find(TextOf(platform::mci::kSeqNoMidiPresent)), std::string::npos)
      << noFont.output;

  // Bad usage ends with 2 before a device is opened, so no audio setting is needed. For "zero",
  // strtol stops at the first letter and the leftover text is refused.
  EXPECT_EQ(Cueplay("", "").status, 2);
  EXPECT_EQ(Cueplay("", ShellQuote(song) + " --tempo zero").status, 2);
}

TEST_F(CueplayTest, WavOutputHoldsSoundWhereTheNotesAre) {
  // A loud short note, four silent beats, another note.
  smfw::Track t;
  // At 120 beats a minute, 960 ticks pass in a second: each note lasts 0.25 s and the second
  // starts at 3840 ticks, 4 s after the first.
  t.Tempo(0, 120).Program(0, 0, 0).Note(0, 240, 0, 60, 120).Note(1920 * 2, 240, 0, 64, 120);
  std::string song = Write("two.mid", smfw::File({t.Chunk(1920 * 2 + 480)}, 480));
  std::string wav = (dir_ / "live.wav").string();
  RunResult r = Cueplay(ShellQuote("QUAVLET_AUDIO=file:" + wav), ShellQuote(song));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("WAV file"), std::string::npos) << r.output;
  wavr::Wav w = wavr::Read(wav);
  ASSERT_EQ(w.channels, 2);
  // The file starts when the synthesizer does; the song a little later.
  double onset = w.Onset(300);
  ASSERT_GE(onset, 0.0);
  EXPECT_LT(onset, 5.0);
  double loud1 = w.Rms(onset, onset + 0.3);
  // All windows count from the first sound found. This one opens well after the first note's end
  // at 0.25 s, giving its tail time to fade, and closes 0.1 s before the second note.
  double quiet = w.Rms(onset + 3.0, onset + 3.9);
  double loud2 = w.Rms(onset + 4.0, onset + 4.3);
  EXPECT_GT(loud1, 300);
  EXPECT_GT(loud2, 300);
  EXPECT_LT(quiet, loud1 / 20);
  EXPECT_LT(quiet, loud2 / 20);
}

TEST_F(CueplayTest, FilesTheStandardAllowsPlayWithSoundForTheirFullLength) {
  for (const smfw::Variant& v : smfw::AllowedVariants()) {
    SCOPED_TRACE(v.name);
    std::string wav = (dir_ / (std::string(v.name) + ".wav")).string();
    RunResult r = Cueplay(ShellQuote("QUAVLET_AUDIO=file:" + wav), ShellQuote(Write(v.name, v.bytes)));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("stopped  32"), std::string::npos) << r.output;  // two bars in sixteenths
    wavr::Wav w = wavr::Read(wav);
    double onset = w.Onset(300);
    ASSERT_GE(onset, 0.0);
    EXPECT_LT(onset, 5.0);
    EXPECT_GE(double(w.Frames()) / w.sampleRate, onset + smfw::kEightBeatsSeconds - 0.25);
    EXPECT_GT(w.Rms(onset, onset + 0.25), 300);
    EXPECT_GT(w.Rms(onset + smfw::kEightBeatsLastNote, onset + smfw::kEightBeatsLastNote + 0.25), 300);
  }
}

TEST_F(CueplayTest, FilesItCannotPlayAreRefusedWithTheReason) {
  const struct {
    const char* name;
    std::string bytes;
    uint32_t error;
  } cases[] = {
      {"format2.mid", smfw::Format2File(), platform::mci::kFormat2File},
      {"smpte.mid", smfw::SmpteFile(), platform::mci::kSmpteDivision},
      {"tracks.mid", smfw::TooManyTracks(), platform::mci::kInvalidFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string song = Write(c.name, c.bytes);
    RunResult r = Cueplay("QUAVLET_AUDIO=none", ShellQuote(song));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, "cueplay: " + song + ": " + TextOf(c.error) + "\n");
  }
  // In Japanese where the system's country is Japan.
  std::string windows = (dir_ / "windows").string();
  fs::create_directories(windows);
  std::ofstream(windows + "/WIN.INI") << "[intl]\niCountry=81\n";
  std::string song = Write("smpte.mid", smfw::SmpteFile());
  RunResult ja = Cueplay("QUAVLET_AUDIO=none " + ShellQuote("QUAVLET_WINDIR=" + windows), ShellQuote(song));
  EXPECT_EQ(ja.status, 1);
  EXPECT_EQ(ja.output,
            "cueplay: " + song + ": " +
                std::string(platform::mci::ErrorText(platform::mci::kSmpteDivision, platform::mci::TextLanguage::kJapanese)) +
                "\n");
}

TEST_F(CueplayTest, AMidiPortThatIsNotThereIsSaidOnceAndTheSynthesizerPlays) {
  std::string song = Write("ok.mid", smfw::File({smfw::EightBeats().Chunk(3840)}, 480));
  const std::string said = "cueplay: MIDI port 127:9 cannot be reached; the synthesizer plays.\n";
  RunResult r = Cueplay("QUAVLET_AUDIO=none QUAVLET_MIDI_PORT=127:9", ShellQuote(song));
  EXPECT_EQ(r.status, 0) << r.output;
  std::size_t at = r.output.find(said);
  ASSERT_NE(at, std::string::npos) << r.output;
  EXPECT_EQ(r.output.find(said, at + 1), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("no sound (timing only)"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("stopped  32"), std::string::npos) << r.output;
  // Without a port set, nothing of the kind.
  RunResult plain = Cueplay("QUAVLET_AUDIO=none", ShellQuote(song));
  EXPECT_EQ(plain.output.find("MIDI port"), std::string::npos) << plain.output;
}

// The sizes a WAV file's header gives: the RIFF chunk and the data chunk
// (which this writer puts right after the 16-byte format chunk).
struct WavSizes {
  std::uint32_t riff = 0, data = 0;
  std::uintmax_t file = 0;
};
WavSizes SizesOf(const std::string& path) {
  WavSizes s;
  std::ifstream in(path, std::ios::binary);
  std::string head(44, '\0');
  // A file that is missing or still shorter than its 44-byte header gives all zeros, which the
  // polling loop below takes as "nothing yet".
  if (!in.read(head.data(), 44)) return s;
  s.riff = wavr::Le(head, 4, 4);
  s.data = wavr::Le(head, 40, 4);
  std::error_code ec;
  // Read after the header, so sound appended in between can only make the file larger than the
  // header says, never smaller.
  s.file = fs::file_size(path, ec);
  return s;
}

// A minute of beats at tempo 120.
std::string MinuteOfBeats() {
  smfw::Track t;
  t.Tempo(0, 120).Program(0, 0, 0);
  for (int beat = 0; beat < 120; ++beat) t.Note(beat * 480, 240, 0, 60, 100);
  return smfw::File({t.Chunk(120 * 480)}, 480);
}

// Starts cueplay on `song` with its sound going to the WAV file `wav`; its
// process id, or -1.
pid_t StartCueplayToWav(const std::string& song, const std::string& wav) {
  const char* bin = std::getenv("QUAVLET_BIN_DIR");
  std::string program = std::string(bin ? bin : ".") + "/cueplay";
  pid_t child = ::fork();
  if (child == 0) {
    ::setenv("QUAVLET_AUDIO", ("file:" + wav).c_str(), 1);
    std::freopen("/dev/null", "w", stdout);
    ::execl(program.c_str(), program.c_str(), song.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return child;
}

TEST_F(CueplayTest, WavOutputTellsItsSizesWhileItGrowsAndAfterAKill) {
  std::string song = Write("long.mid", MinuteOfBeats());
  std::string wav = (dir_ / "growing.wav").string();
  pid_t child = StartCueplayToWav(song, wav);
  ASSERT_GE(child, 0);
  // While it plays, the header comes to count the sound written, twice.
  WavSizes first, later;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    WavSizes now = SizesOf(wav);
    if (now.data > 0 && first.data == 0) first = now;
    if (first.data > 0 && now.data > first.data) {
      later = now;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, WNOHANG), 0) << "cueplay ended before its header told a size";
  ::kill(child, SIGKILL);
  ::waitpid(child, &status, 0);
  for (const WavSizes& s : {first, later}) {
    ASSERT_GT(s.data, 0u);
    EXPECT_EQ(s.riff, s.data + 36);
    EXPECT_EQ(s.data % 4, 0u);     // whole stereo frames
    EXPECT_LE(s.data + 44, s.file);  // the sound it counts is in the file
  }
  // Killed, the file still reads as the sound it counts.
  wavr::Wav w = wavr::Read(wav);
  EXPECT_EQ(w.channels, 2);
  EXPECT_GE(w.samples.size() * 2, later.data);
  EXPECT_GT(w.Onset(300), 0.0);
}

std::string BytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Where the data chunk's samples start, or 0 when there is none.
std::size_t DataStart(const std::string& b) {
  std::size_t pos = 12;
  while (pos + 8 <= b.size()) {
    const std::uint32_t len = wavr::Le(b, pos + 4, 4);
    if (b.compare(pos, 4, "data") == 0) return pos + 8;
    pos += 8 + std::size_t(len) + (len & 1);
  }
  return 0;
}

// A WAV file's bytes as a reader sees them.
struct WavSeen {
  bool whole = false;  // libsndfile reads every frame its header counts
  int format = 0, channels = 0, rate = 0;
  sf_count_t counted = 0;  // frames the header counts
  sf_count_t held = 0;     // whole frames the data chunk holds
};
WavSeen Look(const std::string& bytes, const std::string& copy) {
  WavSeen seen;
  std::ofstream(copy, std::ios::binary) << bytes;
  SF_INFO info{};
  SNDFILE* f = sf_open(copy.c_str(), SFM_READ, &info);
  if (!f) return seen;
  seen.format = info.format;
  seen.channels = info.channels;
  seen.rate = info.samplerate;
  seen.counted = info.frames;
  std::vector<short> samples(static_cast<std::size_t>(info.frames) * 2);
  seen.whole = sf_readf_short(f, samples.data(), info.frames) == info.frames;
  sf_close(f);
  if (const std::size_t start = DataStart(bytes)) seen.held = sf_count_t((bytes.size() - start) / 4);
  return seen;
}

// Read while it plays, every tenth of a second for five seconds of sound,
// and after the program is killed, the file is a whole WAV file of 16-bit
// stereo at 44.1 kHz whose header counts the sound it holds, all but at
// most one second of it.
TEST_F(CueplayTest, WavOutputReadsWholeWhilePlayingAndAfterAKill) {
  std::string song = Write("long.mid", MinuteOfBeats());
  std::string wav = (dir_ / "playing.wav").string();
  const std::string copy = (dir_ / "as read.wav").string();
  pid_t child = StartCueplayToWav(song, wav);
  ASSERT_GE(child, 0);
  auto check = [&](const WavSeen& s, const std::string& when) {
    EXPECT_TRUE(s.whole) << when;
    EXPECT_EQ(s.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16) << when;
    EXPECT_EQ(s.channels, 2) << when;
    EXPECT_EQ(s.rate, 44100) << when;
    EXPECT_LE(s.counted, s.held) << when;
    EXPECT_LE(s.held - s.counted, 44100) << when << ": the header lags the sound by more than a second";
  };
  const sf_count_t fiveSeconds = 5 * 44100;
  WavSeen last;
  int looks = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (last.held < fiveSeconds && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::string bytes = BytesOf(wav);
    if (bytes.empty()) continue;
    last = Look(bytes, copy);
    check(last, "while playing, " + std::to_string(last.held) + " frames written");
    ++looks;
  }
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, WNOHANG), 0) << "cueplay ended before five seconds were written";
  ::kill(child, SIGKILL);
  ::waitpid(child, &status, 0);
  EXPECT_GE(looks, 20);
  EXPECT_GT(last.counted, 4 * 44100);
  const WavSeen killed = Look(BytesOf(wav), copy);
  check(killed, "after a kill");
  EXPECT_GE(killed.counted, last.counted);
}

}  // namespace
