#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/mci/engine.h"
#include "platform/mci/errors.h"
#include "platform/mci/sound.h"
#include "audio_reader.h"
#include "scratch_dir.h"
#include "platform/mci/smf_normalise.h"
#include "smf_writer.h"
#include "standard_variants.h"
#include "wav_reader.h"

namespace platform::mci {
namespace {

namespace fs = std::filesystem;

// How far `b` lies below `a` shifted by `shift` samples, in dB: the signal
// of `b` against the difference of the two where both have samples.
template <typename Samples>
double DifferenceDb(const Samples& a, const Samples& b, std::size_t shift) {
  double signal = 0, difference = 0;
  for (std::size_t i = 0; i + shift < a.size() && i < b.size(); ++i) {
    const double d = double(a[i + shift]) - double(b[i]);
    signal += double(b[i]) * b[i];
    difference += d * d;
  }
  return signal > 0 ? 10 * std::log10(signal / std::max(difference, 1e-12)) : -1e9;
}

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
  RenderResult r = RenderMidiToAudio(mid, wav, options);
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
// voice slot played before, so the onsets differ a little, and so does the
// moment the last reverb falls below the level that ends the file.
TEST_F(RenderTest, SynthesizersSideBySideSoundLikeOne) {
  // Sixteen channels, the drums among them.
  std::string mid = Write("sixteen.mid", smfw::Song(2, 120, 16));
  std::string one = (dir_ / "one.wav").string(), four = (dir_ / "four.wav").string();
  RenderOptions options;
  options.threads = 1;
  ASSERT_EQ(RenderMidiToAudio(mid, one, options).error, 0u);
  options.threads = 4;
  ASSERT_EQ(RenderMidiToAudio(mid, four, options).error, 0u);
  wavr::Wav a = wavr::Read(one), b = wavr::Read(four);
  ASSERT_NEAR(double(a.samples.size()), double(b.samples.size()), 0.05 * 2 * 44100);
  // A channel lost or doubled leaves the two within 10 dB of each other.
  EXPECT_GT(DifferenceDb(a.samples, b.samples, 0), 30.0);
}

// A one-bar lead-in with its set-up (a program of its own, a quieter
// volume) and nothing to hear, then a chord that rings into the end.
std::string LeadInThenChord() {
  smfw::Track t;
  t.Tempo(0, 120).Controller(0, 0, 7, 90).Program(0, 0, 40).Note(240, 120, 0, 30, 1);
  t.Note(1920, 960, 0, 60, 110).Note(1920, 960, 0, 67, 110);
  return smfw::File({t.Chunk(1920 + 960)}, 480);
}

// Leaving out the lead-in gives the same audio as before, one bar (2 s)
// earlier: its notes are gone, its program and volume still apply. (The
// player's seek lands within a step of 64 frames of the bar, so the two are
// lined up at their best match near two seconds.)
TEST_F(RenderTest, SkippedQuarterNotesKeepTheirSetUpAndDropTheirNotes) {
  std::string mid = Write("leadin.mid", LeadInThenChord());
  std::string whole = (dir_ / "whole.wav").string(), skipped = (dir_ / "skipped.wav").string();
  RenderOptions options;
  options.threads = 1;
  ASSERT_EQ(RenderMidiToAudio(mid, whole, options).error, 0u);
  options.skipQuarterNotes = 4;
  ASSERT_EQ(RenderMidiToAudio(mid, skipped, options).error, 0u);
  audior::Audio a = audior::Read(whole), b = audior::Read(skipped);
  ASSERT_TRUE(a.ok && b.ok);
  EXPECT_LT(b.Onset(0.01), 0.02);  // the chord starts the file
  EXPECT_NEAR(a.Seconds() - b.Seconds(), 2.0, 0.05);
  double best = -1e9;
  for (int frames = 2 * 44100 - 128; frames <= 2 * 44100 + 128; ++frames)
    best = std::max(best, DifferenceDb(a.samples, b.samples, 2 * static_cast<std::size_t>(frames)));
  // A lost program (piano for strings) or volume leaves them far apart.
  EXPECT_GT(best, 30.0);
}

// After the last event the file ends once the sound has stayed below the
// quiet level for the quiet time: not sooner, not later.
TEST_F(RenderTest, TheFileEndsHalfASecondIntoTheQuietAfterTheLastNote) {
  std::string mid = Write("chord.mid", LeadInThenChord());
  struct Case {
    double dbfs;
    double seconds;
  } cases[] = {{-40, 0.5}, {-60, 0.25}, {-90, 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dbfs);
    std::string path = (dir_ / "end.flac").string();
    RenderOptions options;
    options.format = AudioFormat::kFlac;
    options.quietDbfs = c.dbfs;
    options.quietSeconds = c.seconds;
    RenderResult r = RenderMidiToAudio(mid, path, options);
    ASSERT_EQ(r.error, 0u) << r.message;
    audior::Audio a = audior::Read(path);
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.format, SF_FORMAT_FLAC);
    EXPECT_NEAR(r.audioSeconds, a.Seconds(), 1e-6);
    const double level = std::pow(10.0, c.dbfs / 20.0), lsb = 2.0 / 32768;  // one step of dither
    const double end = a.Seconds();
    EXPECT_GT(end, 3.0 + c.seconds);  // the song's three seconds and the quiet
    EXPECT_LT(a.Peak(end - c.seconds + 0.001, end), level + lsb);
    if (level > 100 * lsb) {
      EXPECT_GT(a.Peak(end - c.seconds - 0.01, end - c.seconds), level - lsb);
    }
  }
}

// Frames discarded at the start still sound into what follows, and an
// exact length holds whether the song is still sounding there or has long
// died away: the audio is the whole render's from the first kept frame on,
// then silence.
TEST_F(RenderTest, DiscardedFramesAndAnExactLengthCutTheWholeRender) {
  std::string mid = Write("chord.mid", LeadInThenChord());
  RenderOptions options;
  options.threads = 1;
  const std::string whole = (dir_ / "whole.wav").string();
  ASSERT_EQ(RenderMidiToAudio(mid, whole, options).error, 0u);
  audior::Audio a = audior::Read(whole);
  ASSERT_TRUE(a.ok);
  struct Case {
    std::uint64_t discard, exact;
  } cases[] = {
      {0, 44100},                 // cut while the chord sounds
      {2 * 44100 + 333, 12345},   // from the middle of the chord, inside one block
      {22050, 9 * 44100 + 7},     // past the quiet end of the whole render
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.discard);
    const std::string path = (dir_ / "cut.wav").string();
    options.discardFrames = c.discard;
    options.exactFrames = c.exact;
    RenderResult r = RenderMidiToAudio(mid, path, options);
    ASSERT_EQ(r.error, 0u) << r.message;
    audior::Audio b = audior::Read(path);
    ASSERT_TRUE(b.ok);
    ASSERT_EQ(b.Frames(), c.exact);
    EXPECT_NEAR(r.audioSeconds, double(c.exact) / 44100, 1e-9);
    std::vector<float> same(a.samples.begin() + static_cast<std::ptrdiff_t>(std::min(a.samples.size(), 2 * c.discard)),
                            a.samples.end());
    same.resize(std::min(same.size(), b.samples.size()));
    ASSERT_FALSE(same.empty());
    EXPECT_GT(DifferenceDb(same, std::vector<float>(b.samples.begin(), b.samples.begin() + static_cast<std::ptrdiff_t>(same.size())), 0), 40.0);
    // Where the whole render had ended, only silence (and dither) is left.
    if (b.Frames() * 2 > same.size()) {
      EXPECT_LT(b.Peak(double(same.size() / 2) / 44100 + 0.01, b.Seconds()), 4.0 / 32768);
    }
  }
}

// A repeated render is copies of one render of its pass, each from the
// frame nearest its start, each with what the ones before leave ringing;
// a loop is exactly its passes long and comes round on itself: the copies
// of its turns before sound in it too. The pass's sound kept in a work
// folder (and gone from it after) or in memory.
TEST_F(RenderTest, RepeatedPassesAreCopiesOfOnePassAndALoopComesRoundOnItself) {
  std::string mid = Write("chord.mid", LeadInThenChord());
  RenderOptions options;
  options.threads = 1;
  const std::string once = (dir_ / "once.wav").string();
  ASSERT_EQ(RenderMidiToAudio(mid, once, options).error, 0u);
  const audior::Audio a = audior::Read(once);
  ASSERT_TRUE(a.ok);
  const std::string work = (dir_ / "work").string();
  fs::create_directories(work);
  struct Case {
    int passes;
    double passFrames;
    bool loop;
    std::string workFolder;
  } cases[] = {
      {3, 1.5 * 44100 + 0.37, false, work},  // each pass rings into the next
      {2, 2.25 * 44100 + 0.5, true, ""},     // what rings past the end sounds from the start
      {1, 0.8 * 44100, true, work},          // the sound outlasts the loop: every turn adds to it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.passes);
    options.passes = c.passes;
    options.passFrames = c.passFrames;
    options.loop = c.loop;
    options.workFolder = c.workFolder;
    const std::string path = (dir_ / "passes.wav").string();
    RenderResult r = RenderMidiToAudio(mid, path, options);
    ASSERT_EQ(r.error, 0u) << r.message;
    const audior::Audio b = audior::Read(path);
    ASSERT_TRUE(b.ok);
    const auto start = [&](int k) { return static_cast<std::int64_t>(std::llround(k * c.passFrames)); };
    const std::int64_t length = c.loop ? start(c.passes) : start(c.passes - 1) + static_cast<std::int64_t>(a.Frames());
    ASSERT_EQ(static_cast<std::int64_t>(b.Frames()), length);
    EXPECT_NEAR(r.audioSeconds, double(length) / 44100, 1e-6);
    double worst = 0;
    for (std::int64_t i = 0; i < length; ++i) {
      for (int ch = 0; ch < 2; ++ch) {
        double expected = 0;
        for (int k = 0; k < c.passes; ++k) {
          // Frame i of the audio is frame `at` of pass k's copy, and of
          // the copies of its turns before, a loop's length on.
          std::int64_t at = i - start(k);
          while (c.loop && at < 0) at += length;
          for (; at >= 0 && at < static_cast<std::int64_t>(a.Frames()); at += length) {
            expected += a.samples[static_cast<std::size_t>(2 * at + ch)];
            if (!c.loop) break;
          }
        }
        worst = std::max(worst, std::fabs(expected - b.samples[static_cast<std::size_t>(2 * i + ch)]));
      }
    }
    // The copies of the 16-bit once against their 16-bit sum.
    EXPECT_LT(worst, 6.0 / 32768) << "off by up to " << worst;
    EXPECT_TRUE(fs::is_empty(work));
  }
}

// A work folder that takes no file fails the render with its own name, not
// the target's, and leaves no target.
TEST_F(RenderTest, AWorkFolderThatTakesNoFileIsNamed) {
  std::string mid = Write("chord.mid", LeadInThenChord());
  RenderOptions options;
  options.passes = 2;
  options.passFrames = 44100;
  options.workFolder = (dir_ / "gone").string();
  const std::string path = (dir_ / "passes.wav").string();
  RenderResult r = RenderMidiToAudio(mid, path, options);
  EXPECT_EQ(r.error, kFileWrite);
  EXPECT_NE(r.message.find(options.workFolder), std::string::npos) << r.message;
  EXPECT_NE(r.fileError, 0);
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(RenderTest, WritesEveryFormatByTheName) {
  EXPECT_EQ(AudioFormatForName("a/b.FLAC"), AudioFormat::kFlac);
  EXPECT_EQ(AudioFormatForName("song.ogg"), AudioFormat::kOggVorbis);
  EXPECT_EQ(AudioFormatForName("song.Oga"), AudioFormat::kOggVorbis);
  EXPECT_EQ(AudioFormatForName("song.wav"), AudioFormat::kWav);
  EXPECT_EQ(AudioFormatForName("song"), AudioFormat::kWav);
  EXPECT_EQ(AudioFormatForName("my.flac/song"), AudioFormat::kWav);
  EXPECT_EQ(AudioFormatForName("song.MP3"), AudioFormat::kMp3);
  EXPECT_EQ(AudioFormatForName("song.opus"), AudioFormat::kOpus);
  std::string mid = Write("two.mid", TwoNotes());
  struct Case {
    const char* name;
    AudioFormat format;
    int major;
    int rate;
  } cases[] = {{"t.wav", AudioFormat::kWav, SF_FORMAT_WAV, 44100},
               {"t.flac", AudioFormat::kFlac, SF_FORMAT_FLAC, 44100},
               {"t.ogg", AudioFormat::kOggVorbis, SF_FORMAT_OGG, 44100},
               {"t.mp3", AudioFormat::kMp3, SF_FORMAT_MPEG, 44100},
               {"t.opus", AudioFormat::kOpus, SF_FORMAT_OGG, 48000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AudioFileTypeOf(c.format).sampleRate, c.rate);
    RenderOptions options;
    options.format = c.format;
    options.sampleRate = c.rate;
    std::string path = (dir_ / c.name).string();
    RenderResult r = RenderMidiToAudio(mid, path, options);
    ASSERT_EQ(r.error, 0u) << r.message;
    audior::Audio a = audior::Read(path);
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.format, c.major);
    EXPECT_EQ(a.sampleRate, c.rate);
    EXPECT_EQ(a.channels, 2);
    EXPECT_NEAR(a.Seconds(), r.audioSeconds, 0.001);
    EXPECT_GT(a.Rms(4.0, 4.3), 0.01);  // the second note, where it is in every format
  }
}

TEST_F(RenderTest, OnlyTheExtensionsOfTheAudioFormatsNameAType) {
  struct Case {
    const char* name;
    const char* type;  // nullptr: none
  } cases[] = {{"out.wav", "WAV"},        {"OUT.WAV", "WAV"},           {"a/b.FLAC", "FLAC"},
               {"song.ogg", "Ogg Vorbis"}, {"song.Oga", "Ogg Vorbis"},   {"out.xyz", nullptr},
               {"song", nullptr},          {"song.", nullptr},           {"my.flac/song", nullptr},
               {"my.flac\\song", nullptr}, {"song.wav.bak", nullptr},  {".wav", "WAV"},
               {"song.wa", nullptr},       {"song.wavx", nullptr},     {"take.mp3", "MP3"},
               {"TAKE.Mp3", "MP3"},        {"take.opus", "Opus"},      {"take.op", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AudioFileType* type = AudioFileTypeForName(c.name);
    if (!c.type) {
      EXPECT_EQ(type, nullptr);
      EXPECT_EQ(AudioFormatForName(c.name), AudioFormat::kWav);
      continue;
    }
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->name, c.type);
    EXPECT_EQ(AudioFormatForName(c.name), type->format);
  }
}

TEST_F(RenderTest, ACancelledRenderLeavesTheOldFileAndNothingElse) {
  std::string mid = Write("two.mid", TwoNotes());
  const fs::path target = dir_ / "song.ogg";
  std::ofstream(target) << "old";
  int asked = 0;
  RenderOptions options;
  options.format = AudioFormat::kOggVorbis;
  options.cancelled = [&] { return ++asked == 3; };
  RenderResult r = RenderMidiToAudio(mid, target.string(), options);
  EXPECT_TRUE(r.cancelled);
  EXPECT_EQ(r.error, kFileNotSaved);
  EXPECT_EQ(asked, 3);
  std::ifstream in(target);
  std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(old, "old");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"song.ogg", "two.mid"}));
}

TEST_F(RenderTest, ReportsMissingAndBadInputAndAMissingSoundFont) {
  std::string wav = (dir_ / "out.wav").string();
  EXPECT_EQ(RenderMidiToAudio((dir_ / "none.mid").string(), wav).error, kFileNotFound);
  EXPECT_EQ(RenderMidiToAudio(dir_.string(), wav).error, kInvalidFile);
  EXPECT_EQ(RenderMidiToAudio("/dev/zero", wav).error, kInvalidFile);
  RenderResult bad = RenderMidiToAudio(Write("bad.mid", "MThd but not really"), wav);
  EXPECT_EQ(bad.error, kInvalidFile);
  EXPECT_NE(bad.message.find("bad.mid"), std::string::npos);
  RenderOptions options;
  options.soundFont = (dir_ / "missing.sf2").string();
  EXPECT_EQ(RenderMidiToAudio(Write("ok.mid", TwoNotes()), wav, options).error, kSeqNoMidiPresent);
  EXPECT_EQ(RenderMidiToAudio(Write("ok2.mid", TwoNotes()), (dir_ / "no/such/dir/x.wav").string()).error,
            kFileWrite);
  EXPECT_FALSE(fs::exists(wav));
}

}  // namespace
}  // namespace platform::mci

namespace platform::mci {
namespace {

// FluidSynth's player leaves these files silent as they stand; rewritten
// they load and play whole.
TEST_F(RenderTest, FilesTheStandardAllowsPlayForTheirFullLength) {
  for (const smfw::Variant& v : smfw::AllowedVariants()) {
    SCOPED_TRACE(v.name);
    EXPECT_FALSE(PlayerLoads(v.bytes));
    EXPECT_TRUE(PlayerLoads(NormaliseSmf(v.bytes).bytes));
    std::string wav = (dir_ / (std::string(v.name) + ".wav")).string();
    RenderOptions options;
    options.threads = 2;
    RenderResult r = RenderMidiToAudio(Write(v.name, v.bytes), wav, options);
    ASSERT_EQ(r.error, 0u) << r.message;
    EXPECT_GE(r.audioSeconds, smfw::kEightBeatsSeconds);
    wavr::Wav w = wavr::Read(wav);
    ASSERT_GE(w.Frames(), std::size_t(smfw::kEightBeatsSeconds * w.sampleRate));
    EXPECT_GT(w.Rms(0.0, 0.25), 300);
    EXPECT_GT(w.Rms(smfw::kEightBeatsLastNote, smfw::kEightBeatsLastNote + 0.25), 300);
  }
}

TEST_F(RenderTest, FilesItCannotPlayAreRefusedAndNameWhy) {
  const struct {
    const char* name;
    std::string bytes;
    std::uint32_t error;
  } cases[] = {
      {"format2.mid", smfw::Format2File(), kFormat2File},
      {"smpte.mid", smfw::SmpteFile(), kSmpteDivision},
      {"tracks.mid", smfw::TooManyTracks(), kInvalidFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string wav = (dir_ / "refused.wav").string();
    RenderResult r = RenderMidiToAudio(Write(c.name, c.bytes), wav);
    EXPECT_EQ(r.error, c.error);
    EXPECT_NE(r.message.find(c.name), std::string::npos) << r.message;
    EXPECT_FALSE(fs::exists(wav));
  }
  // The player refuses the last on its own: the rewriting leaves it whole.
  EXPECT_EQ(NormaliseSmf(smfw::TooManyTracks()).error, 0u);
  EXPECT_FALSE(PlayerLoads(NormaliseSmf(smfw::TooManyTracks()).bytes));
  EXPECT_NE(ErrorText(kFormat2File), ErrorText(kSmpteDivision));
}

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
