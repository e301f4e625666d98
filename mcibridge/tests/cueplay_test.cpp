// The cueplay command, run as a user runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/mci/errors.h"
#include "platform/mci/tests/smf_writer.h"
#include "platform/mci/tests/scratch_dir.h"
#include "platform/mci/tests/wav_reader.h"

namespace {

namespace fs = std::filesystem;

struct RunResult {
  int status = -1;
  std::string output;
  double seconds = 0;
};

// Runs cueplay with extra environment settings, its output and errors
// gathered together.
RunResult Cueplay(const std::string& env, const std::string& args) {
  const char* bin = std::getenv("QUAVLET_BIN_DIR");
  std::string command = "env " + env + " " + std::string(bin ? bin : ".") + "/cueplay " + args + " 2>&1";
  RunResult r;
  auto start = std::chrono::steady_clock::now();
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return r;
}

std::string TextOf(uint32_t code) { return std::string(platform::mci::ErrorText(code)); }

class CueplayTest : public platform::mci::testing::ScratchDirTest {
 protected:
  CueplayTest() : ScratchDirTest("quavlet-cueplay-") {}
};

TEST_F(CueplayTest, PlaysAFileInTimeWithoutASoundDevice) {
  smfw::Track t;
  t.Tempo(0, 240);
  for (int beat = 0; beat < 8; ++beat) t.Note(beat * 480, 240, 0, 60);
  std::string song = Write("two bars.mid", smfw::File({t.Chunk(2 * 1920)}, 480));
  RunResult r = Cueplay("QUAVLET_AUDIO=none", "'" + song + "'");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("no sound (timing only)"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("playing  "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("stopped  32"), std::string::npos) << r.output;
  EXPECT_GT(r.seconds, 1.5);  // two bars at 240 take two seconds
}

TEST_F(CueplayTest, TempoOptionChangesTheSpeed) {
  smfw::Track t;
  t.Tempo(0, 60);
  for (int beat = 0; beat < 16; ++beat) t.Note(beat * 480, 240, 0, 60);
  std::string song = Write("slow.mid", smfw::File({t.Chunk(4 * 1920)}, 480));  // 16 s at 60
  RunResult r = Cueplay("QUAVLET_AUDIO=none", song + " --tempo 480");              // 2 s at 480
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_LT(r.seconds, 10.0);
  EXPECT_NE(r.output.find("stopped  64"), std::string::npos) << r.output;
}

TEST_F(CueplayTest, ReportsErrorsInWords) {
  RunResult missing = Cueplay("QUAVLET_AUDIO=none", (dir_ / "none.mid").string());
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.output.find(TextOf(platform::mci::kFileNotFound)), std::string::npos) << missing.output;

  smfw::Track t;
  t.Note(0, 240, 0, 60);
  std::string song = Write("ok.mid", smfw::File({t.Chunk()}, 480));
  RunResult noFont = Cueplay("QUAVLET_AUDIO=none QUAVLET_SOUNDFONT=" + (dir_ / "no.sf2").string(), song);
  EXPECT_EQ(noFont.status, 1);
  EXPECT_NE(noFont.output.find(TextOf(platform::mci::kSeqNoMidiPresent)), std::string::npos)
      << noFont.output;

  EXPECT_EQ(Cueplay("", "").status, 2);
  EXPECT_EQ(Cueplay("", song + " --tempo zero").status, 2);
}

TEST_F(CueplayTest, WavOutputHoldsSoundWhereTheNotesAre) {
  // A loud short note, four silent beats, another note.
  smfw::Track t;
  t.Tempo(0, 120).Program(0, 0, 0).Note(0, 240, 0, 60, 120).Note(1920 * 2, 240, 0, 64, 120);
  std::string song = Write("two.mid", smfw::File({t.Chunk(1920 * 2 + 480)}, 480));
  std::string wav = (dir_ / "live.wav").string();
  RunResult r = Cueplay("QUAVLET_AUDIO=file:" + wav, song);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("WAV file"), std::string::npos) << r.output;
  wavr::Wav w = wavr::Read(wav);
  ASSERT_EQ(w.channels, 2);
  // The file starts when the synthesizer does; the song a little later.
  double onset = w.Onset(300);
  ASSERT_GE(onset, 0.0);
  EXPECT_LT(onset, 5.0);
  double loud1 = w.Rms(onset, onset + 0.3);
  double quiet = w.Rms(onset + 3.0, onset + 3.9);
  double loud2 = w.Rms(onset + 4.0, onset + 4.3);
  EXPECT_GT(loud1, 300);
  EXPECT_GT(loud2, 300);
  EXPECT_LT(quiet, loud1 / 20);
  EXPECT_LT(quiet, loud2 / 20);
}

}  // namespace
