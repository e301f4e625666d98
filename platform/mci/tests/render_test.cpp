#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/mci/engine.h"
#include "platform/mci/errors.h"
#include "platform/mci/sound.h"
#include "scratch_dir.h"
#include "smf_writer.h"
#include "wav_reader.h"

namespace platform::mci {
namespace {

namespace fs = std::filesystem;

class RenderTest : public platform::mci::testing::ScratchDirTest {
 protected:
  RenderTest() : ScratchDirTest("quavlet-render-") {}
};

// Two short notes four beats apart at tempo 120: sound at 0 s and at 2 s,
// quiet in between once the first note has died away.
std::string TwoNotes() {
  smfw::Track t;
  t.Tempo(0, 120).Program(0, 0, 0).Note(0, 240, 0, 60, 120).Note(1920 * 2, 240, 0, 64, 120);
  return smfw::File({t.Chunk(1920 * 2 + 480)}, 480);
}

TEST_F(RenderTest, WritesSoundWhereTheNotesAre) {
  std::string mid = Write("two.mid", TwoNotes());
  std::string wav = (dir_ / "two.wav").string();
  std::vector<double> progress;
  RenderOptions options;
  options.progress = [&](double f) { progress.push_back(f); };
  RenderResult r = RenderMidiToWav(mid, wav, options);
  ASSERT_EQ(r.error, 0u) << r.message;
  EXPECT_FALSE(fs::exists(wav + ".part"));
  wavr::Wav w = wavr::Read(wav);
  ASSERT_EQ(w.channels, 2);
  EXPECT_EQ(w.sampleRate, 44100);
  EXPECT_GE(w.Frames(), std::size_t(4.5 * 44100));
  EXPECT_NEAR(r.audioSeconds, double(w.Frames()) / 44100, 0.05);
  double onset = w.Onset(300);
  EXPECT_GE(onset, 0.0);
  EXPECT_LT(onset, 0.05);  // offline: the first note starts the file
  double loud1 = w.Rms(0.0, 0.3), quiet = w.Rms(3.0, 3.9), loud2 = w.Rms(4.0, 4.3);
  EXPECT_GT(loud1, 300);
  EXPECT_GT(loud2, 300);
  EXPECT_LT(quiet, loud1 / 20);
  ASSERT_FALSE(progress.empty());
  EXPECT_DOUBLE_EQ(progress.back(), 1.0);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

// The song's notes are shared among synthesizers that render side by side;
// what they make together must sound like what one synthesizer playing
// every note makes: no note lost, none played twice. Not to the sample:
// FluidSynth starts a voice slightly differently depending on what its
// voice slot played before, so the onsets differ a little.
TEST_F(RenderTest, SynthesizersSideBySideSoundLikeOne) {
  // Sixteen channels, the drums among them.
  std::string mid = Write("sixteen.mid", smfw::Song(2, 120, 16));
  std::string one = (dir_ / "one.wav").string(), four = (dir_ / "four.wav").string();
  RenderOptions options;
  options.threads = 1;
  ASSERT_EQ(RenderMidiToWav(mid, one, options).error, 0u);
  options.threads = 4;
  ASSERT_EQ(RenderMidiToWav(mid, four, options).error, 0u);
  wavr::Wav a = wavr::Read(one), b = wavr::Read(four);
  ASSERT_EQ(a.samples.size(), b.samples.size());
  double signal = 0, difference = 0;
  for (std::size_t i = 0; i < a.samples.size(); ++i) {
    const double d = double(a.samples[i]) - double(b.samples[i]);
    signal += double(a.samples[i]) * a.samples[i];
    difference += d * d;
  }
  ASSERT_GT(signal, 0);
  // A channel lost or doubled leaves the two within 10 dB of each other.
  EXPECT_GT(10 * std::log10(signal / std::max(difference, 1.0)), 30.0);
}

TEST_F(RenderTest, ReportsMissingAndBadInputAndAMissingSoundFont) {
  std::string wav = (dir_ / "out.wav").string();
  EXPECT_EQ(RenderMidiToWav((dir_ / "none.mid").string(), wav).error, kFileNotFound);
  EXPECT_EQ(RenderMidiToWav(dir_.string(), wav).error, kInvalidFile);
  EXPECT_EQ(RenderMidiToWav("/dev/zero", wav).error, kInvalidFile);
  RenderResult bad = RenderMidiToWav(Write("bad.mid", "MThd but not really"), wav);
  EXPECT_EQ(bad.error, kInvalidFile);
  EXPECT_NE(bad.message.find("bad.mid"), std::string::npos);
  RenderOptions options;
  options.soundFont = (dir_ / "missing.sf2").string();
  EXPECT_EQ(RenderMidiToWav(Write("ok.mid", TwoNotes()), wav, options).error, kSeqNoMidiPresent);
  EXPECT_EQ(RenderMidiToWav(Write("ok2.mid", TwoNotes()), (dir_ / "no/such/dir/x.wav").string()).error,
            kFileWrite);
  EXPECT_FALSE(fs::exists(wav));
}

}  // namespace
}  // namespace platform::mci

namespace platform::mci {
namespace {

TEST(SoundSettingsTest, EnvironmentWinsOverTheProgramsSettingsWhichWinOverDefaults) {
  ::unsetenv("QUAVLET_SOUNDFONT");
  ::unsetenv("QUAVLET_AUDIO");
  ::unsetenv("QUAVLET_MIDI_PORT");
  EffectiveSettings d = ResolveSettings({});
  EXPECT_EQ(d.soundFont, "/usr/share/sounds/sf2/default-GM.sf2");
  EXPECT_EQ(d.audio, "default");
  EXPECT_EQ(d.midiPort, "");
  EffectiveSettings p = ResolveSettings({"/my/font.sf2", "file:/tmp/x.wav", "128:0"});
  EXPECT_EQ(p.soundFont, "/my/font.sf2");
  EXPECT_EQ(p.audio, "file:/tmp/x.wav");
  EXPECT_EQ(p.midiPort, "128:0");
  ::setenv("QUAVLET_SOUNDFONT", "/env/font.sf2", 1);
  ::setenv("QUAVLET_AUDIO", "none", 1);
  ::setenv("QUAVLET_MIDI_PORT", "20:0", 1);
  EffectiveSettings e = ResolveSettings({"/my/font.sf2", "file:/tmp/x.wav", "128:0"});
  EXPECT_EQ(e.soundFont, "/env/font.sf2");
  EXPECT_EQ(e.audio, "none");
  EXPECT_EQ(e.midiPort, "20:0");
}

}  // namespace
}  // namespace platform::mci
