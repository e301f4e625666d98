// The audio files of the sound service are written through the file layer:
// here over a file tree in memory, which libsndfile could not reach by a
// name of its own.
#include "platform/mci/audio_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio_reader.h"
#include "platform/fs/fs.h"
#include "platform/fs/testing/memory_system.h"
#include "scratch_dir.h"
#include "wav_reader.h"

namespace platform::mci {
namespace {

constexpr int kRate = 44100;

// Interleaved stereo: a sine of 440 Hz on the left, 660 Hz on the right, at
// half scale, from frame `from` on.
std::vector<float> Sines(std::size_t frames, std::size_t from = 0) {
  std::vector<float> s(2 * frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = double(from + i) / kRate;
    s[2 * i] = static_cast<float>(0.5 * std::sin(2 * M_PI * 440 * t));
    s[2 * i + 1] = static_cast<float>(0.5 * std::sin(2 * M_PI * 660 * t));
  }
  return s;
}

class AudioFileTest : public platform::mci::testing::ScratchDirTest {
 protected:
  AudioFileTest() : ScratchDirTest("quavlet-audiofile-") {}
  void SetUp() override {
    ScratchDirTest::SetUp();
    platform::fs::UseSystem(&memory_);
    ASSERT_TRUE(platform::fs::MakeDirectories("/only in memory", platform::fs::Target::kAsGiven));
  }
  void TearDown() override {
    platform::fs::UseSystem(nullptr);
    ScratchDirTest::TearDown();
  }
  // The file as it stands in the tree in memory.
  static std::string InMemory(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(platform::fs::ReadFile(path, bytes)) << path;
    return bytes;
  }
  // The bytes as a file on the disk, read back through libsndfile.
  audior::Audio ReadBack(const std::string& bytes, const std::string& name) {
    platform::fs::UseSystem(nullptr);
    audior::Audio a = audior::Read(Write(name, bytes));
    platform::fs::UseSystem(&memory_);
    return a;
  }

  platform::fs::testing::MemorySystem memory_;
};

TEST_F(AudioFileTest, EachFormatIsWrittenThroughTheFileLayerAndReadsBackAsTheSound) {
  struct Case {
    const char* name;
    AudioFormat format;
    int sfFormat;
    double tolerance;  // largest difference of a sample, full scale 1
  } cases[] = {
      {"a.wav", AudioFormat::kWav, SF_FORMAT_WAV, 3.0 / 32768},
      {"a.flac", AudioFormat::kFlac, SF_FORMAT_FLAC, 3.0 / 32768},
      {"a.ogg", AudioFormat::kOggVorbis, SF_FORMAT_OGG, 0.05},
  };
  const std::size_t frames = 64 * 690;  // a second, in blocks of 64 frames
  const std::vector<float> sound = Sines(frames);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = std::string("/only in memory/") + c.name;
    {
      AudioFile file(path, c.format, kRate);
      ASSERT_TRUE(file.IsOpen());
      for (std::size_t at = 0; at < frames; at += 64) ASSERT_TRUE(file.Put(sound.data() + 2 * at, 64));
      ASSERT_TRUE(file.Finish());
    }
    audior::Audio a = ReadBack(InMemory(path), c.name);
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.format, c.sfFormat);
    EXPECT_EQ(a.channels, 2);
    EXPECT_EQ(a.sampleRate, kRate);
    ASSERT_EQ(a.Frames(), frames);
    double worst = 0;
    // Past the first block: a Vorbis decoder takes a moment to settle.
    for (std::size_t i = 2 * 2048; i < sound.size(); ++i)
      worst = std::max(worst, double(std::fabs(a.samples[i] - sound[i])));
    EXPECT_LE(worst, c.tolerance);
  }
}

// The sizes a WAV file's header gives for its data chunk, and how many data
// bytes follow the header.
struct HeaderAndData {
  std::uint32_t riff = 0, data = 0;
  std::size_t present = 0;
};
HeaderAndData SizesIn(const std::string& bytes) {
  HeaderAndData s;
  if (bytes.size() < 44 || bytes.compare(36, 4, "data") != 0) return s;
  s.riff = wavr::Le(bytes, 4, 4);
  s.data = wavr::Le(bytes, 40, 4);
  s.present = bytes.size() - 44;
  return s;
}

TEST_F(AudioFileTest, AWavFilesHeaderCountsWhatWasPutAtEachUpdate) {
  const std::string path = "/only in memory/growing.wav";
  AudioFile file(path, AudioFormat::kWav, kRate);
  ASSERT_TRUE(file.IsOpen());
  // At first the header counts nothing, and nothing follows it.
  HeaderAndData s = SizesIn(InMemory(path));
  EXPECT_EQ(s.data, 0u);
  EXPECT_EQ(s.present, 0u);
  std::size_t put = 0;
  for (std::size_t frames : {4410, 64, 30000}) {
    ASSERT_TRUE(file.Put(Sines(frames, put).data(), frames));
    put += frames;
    ASSERT_TRUE(file.UpdateHeader());
    const std::string bytes = InMemory(path);
    s = SizesIn(bytes);
    EXPECT_EQ(s.data, put * 4) << put;
    EXPECT_EQ(s.riff, s.data + 36);
    EXPECT_EQ(s.present, put * 4);
    // As it stands the file reads whole.
    audior::Audio a = ReadBack(bytes, "growing.wav");
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.Frames(), put);
  }
  // Writing goes on at the end after an update.
  ASSERT_TRUE(file.Put(Sines(100, put).data(), 100));
  ASSERT_TRUE(file.Finish());
  s = SizesIn(InMemory(path));
  EXPECT_EQ(s.data, (put + 100) * 4);
  EXPECT_EQ(s.present, (put + 100) * 4);
}

TEST_F(AudioFileTest, AFileThatCannotBeMadeIsNotOpenAndTakesNothing) {
  AudioFile file("/no such folder/a.wav", AudioFormat::kWav, kRate);
  EXPECT_FALSE(file.IsOpen());
  const std::vector<float> sound = Sines(64);
  EXPECT_FALSE(file.Put(sound.data(), 64));
  EXPECT_FALSE(file.UpdateHeader());
  EXPECT_FALSE(file.Finish());
  EXPECT_FALSE(platform::fs::Exists("/no such folder/a.wav"));
}

TEST_F(AudioFileTest, TheNameGivenIsMadeBesideAFileThatDiffersOnlyInCase) {
  const std::string other = "/only in memory/TAKE.wav";
  ASSERT_TRUE(platform::fs::WriteFile(other, "someone else's"));
  {
    AudioFile file("/only in memory/take.wav", AudioFormat::kWav, kRate);
    ASSERT_TRUE(file.IsOpen());
    const std::vector<float> sound = Sines(64);
    EXPECT_TRUE(file.Put(sound.data(), 64));
    EXPECT_TRUE(file.Finish());
  }
  std::string kept;
  ASSERT_TRUE(platform::fs::ReadFile(other, kept));
  EXPECT_EQ(kept, "someone else's");
  EXPECT_TRUE(platform::fs::ExistsAsGiven("/only in memory/take.wav"));
}

}  // namespace
}  // namespace platform::mci
