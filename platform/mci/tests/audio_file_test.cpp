// The audio files of the sound service are written through the file layer:
// here over a file tree in memory, which libsndfile could not reach by a
// name of its own.
#include "platform/mci/audio_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <cerrno>

#include "audio_reader.h"
#include "ogg_opus_reader.h"
#include "platform/fs/fs.h"
#include "platform/fs/testing/memory_system.h"
#include "scratch_dir.h"
#include "tag_reader.h"
#include "wav_reader.h"

namespace platform::mci {
namespace {

constexpr int kRate = 44100;
// The largest difference of a sample the lossy formats may make, full
// scale 1.
constexpr double kLossy = 0.05;

// Interleaved stereo: a sine of 440 Hz on the left, 660 Hz on the right, at
// half scale, from frame `from` on.
std::vector<float> Sines(std::size_t frames, std::size_t from = 0, int rate = kRate) {
  std::vector<float> s(2 * frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = double(from + i) / rate;
    s[2 * i] = static_cast<float>(0.5 * std::sin(2 * M_PI * 440 * t));
    s[2 * i + 1] = static_cast<float>(0.5 * std::sin(2 * M_PI * 660 * t));
  }
  return s;
}

// The largest difference between `got` and `want` (interleaved stereo)
// from frame `from` to the last.
double WorstDifference(const std::vector<float>& got, const std::vector<float>& want, std::size_t from) {
  double worst = 0;
  for (std::size_t i = 2 * from; i < std::min(got.size(), want.size()); ++i)
    worst = std::max(worst, double(std::fabs(got[i] - want[i])));
  return worst;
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
    int rate;
    int sfFormat;
    double tolerance;  // largest difference of a sample, full scale 1
    // Frames at the end left out of the comparison: libsndfile does not
    // flush the Opus encoder's look-ahead, so the last few milliseconds
    // are not quite the sound (a song's quiet tail, where the render ends).
    std::size_t endFrames;
  } cases[] = {
      {"a.wav", AudioFormat::kWav, kRate, SF_FORMAT_WAV, 3.0 / 32768, 0},
      {"a.flac", AudioFormat::kFlac, kRate, SF_FORMAT_FLAC, 3.0 / 32768, 0},
      {"a.ogg", AudioFormat::kOggVorbis, kRate, SF_FORMAT_OGG, 0.05, 0},
      {"a.mp3", AudioFormat::kMp3, kRate, SF_FORMAT_MPEG, 0.05, 0},
      {"a.opus", AudioFormat::kOpus, 48000, SF_FORMAT_OGG, 0.05, 0},
  };
  const std::size_t frames = 64 * 690;  // about a second, in blocks of 64 frames
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<float> sound = Sines(frames, 0, c.rate);
    const std::string path = std::string("/only in memory/") + c.name;
    {
      AudioFile file(path, c.format, c.rate);
      ASSERT_TRUE(file.IsOpen());
      for (std::size_t at = 0; at < frames; at += 64) ASSERT_TRUE(file.Put(sound.data() + 2 * at, 64));
      ASSERT_TRUE(file.Finish());
    }
    audior::Audio a = ReadBack(InMemory(path), c.name);
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.format, c.sfFormat);
    EXPECT_EQ(a.channels, 2);
    EXPECT_EQ(a.sampleRate, c.rate);
    // The encoders' delay and padding are undone on reading.
    ASSERT_EQ(a.Frames(), frames);
    // Past the first block (a lossy decoder takes a moment to settle) to
    // the last frame.
    EXPECT_LE(WorstDifference(a.samples, sound, 2048), c.tolerance);
  }
}

// libsndfile's Opus encoder is given more than the sound (its look-ahead
// and the rest of a packet), and the file's last page says where the sound
// ends. Whatever the length, wherever it falls among libsndfile's packets
// (20 ms) and pages (about a second), the file reads back as exactly the
// sound, to its last frame, and trims less than its last packet.
TEST_F(AudioFileTest, AnOpusFileEndsOnItsLastFrameWhereverThatFalls) {
  constexpr std::size_t kPacket = 960, kPreSkip = 312, kPage = 49 * kPacket;
  struct Case {
    const char* what;
    std::size_t frames;
  } cases[] = {
      {"whole packets", 46 * kPacket},
      {"a packet's first half", 46 * kPacket + 500},
      {"past what the look-ahead leaves of a packet", 46 * kPacket + 700},
      {"the look-ahead reaching the next page", kPage - kPreSkip + 10},
      {"ending with a page's packets", 2 * kPage + kPacket},
      {"three seconds and a bit", 3 * 48000 + 123},
      {"ten seconds, pages written before the end", 10 * 48000 + 77},
      {"shorter than a packet", 100},
      {"one frame", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(c.frames) + " frames");
    const std::vector<float> sound = Sines(c.frames, 0, 48000);
    const std::string path = "/only in memory/end.opus";
    {
      AudioFile file(path, AudioFormat::kOpus, 48000, {"End", "Quavlet 1.0"});
      ASSERT_TRUE(file.IsOpen());
      for (std::size_t at = 0; at < c.frames; at += 4096)
        ASSERT_TRUE(file.Put(sound.data() + 2 * at, std::min<std::size_t>(4096, c.frames - at)));
      ASSERT_TRUE(file.Finish());
    }
    const std::string bytes = InMemory(path);
    const oggr::Stream stream = oggr::Read(bytes);
    ASSERT_TRUE(stream.ok);
    EXPECT_TRUE(stream.lastIsEnd);
    EXPECT_EQ(stream.preSkip, kPreSkip);
    EXPECT_EQ(stream.lastGranule, kPreSkip + c.frames);
    // What the last page trims is less than its last packet holds.
    ASSERT_GE(stream.decoded, stream.lastGranule);
    EXPECT_LT(stream.decoded - stream.lastGranule, stream.lastPacket);

    audior::Audio a = ReadBack(bytes, "end.opus");
    ASSERT_TRUE(a.ok);
    ASSERT_EQ(a.Frames(), c.frames);
    if (c.frames > 4096) {
      EXPECT_LE(WorstDifference(a.samples, sound, 2048), kLossy);
    }
    platform::fs::UseSystem(nullptr);
    const tagr::Tags tags = tagr::Read(Write("end.opus", bytes));
    platform::fs::UseSystem(&memory_);
    EXPECT_EQ(tags.title, "End");
    EXPECT_EQ(tags.software.rfind("Quavlet 1.0", 0), 0u) << tags.software;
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

// Every format carries the title whole, also one that is not ASCII and
// longer than an ID3v1 tag's 30 bytes, and the software, in its own tags.
TEST_F(AudioFileTest, EachFormatCarriesTheTitleAndTheSoftwareInItsOwnTags) {
  const AudioTags tags{"雨の日のボサノバ — Take #1 \"最終\"", "Quavlet 1.0"};
  ASSERT_GT(tags.title.size(), 30u);
  const std::size_t frames = 4800;
  for (const AudioFileType& type : kAudioFileTypes) {
    const std::string name = "tagged." + std::string(type.extensions[0]);
    SCOPED_TRACE(name);
    const std::string path = "/only in memory/" + name;
    {
      AudioFile file(path, type.format, type.sampleRate, tags);
      ASSERT_TRUE(file.IsOpen());
      ASSERT_TRUE(file.Put(Sines(frames, 0, type.sampleRate).data(), frames));
      ASSERT_TRUE(file.Finish());
    }
    const std::string bytes = InMemory(path);
    platform::fs::UseSystem(nullptr);
    const std::string onDisk = Write(name, bytes);
    const tagr::Tags read = tagr::Read(onDisk);
    const audior::Audio a = audior::Read(onDisk);
    platform::fs::UseSystem(&memory_);
    ASSERT_TRUE(read.read);
    EXPECT_EQ(read.title, tags.title);
    // libsndfile may add its own name after ours.
    EXPECT_EQ(read.software.rfind("Quavlet 1.0", 0), 0u) << read.software;
    // The tag does not get in the way of the sound.
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.Frames(), frames);
    EXPECT_GT(a.Rms(0.02, 0.09), 0.3);
    if (type.format == AudioFormat::kMp3) {
      EXPECT_EQ(bytes.compare(0, 4, std::string("ID3\x04", 4)), 0);
      EXPECT_EQ(read.id3Version, 4);
      EXPECT_TRUE(read.id3Utf8);
      EXPECT_FALSE(read.id3v1);  // no copy cut to 30 bytes
      EXPECT_EQ(read.software, tags.software);
    }
    if (type.format == AudioFormat::kWav) {
      EXPECT_NE(bytes.find("INAM"), std::string::npos);
      EXPECT_NE(bytes.find("ISFT"), std::string::npos);
    }
  }
}

// Opus is encoded at 48 kHz (or lower rates), never at 44.1 kHz.
TEST_F(AudioFileTest, AnOpusFileAtARateOpusDoesNotTakeIsNotOpen) {
  AudioFile file("/only in memory/a.opus", AudioFormat::kOpus, kRate);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_FALSE(file.Finish());
}

// A file tree in memory whose disk is full after `room` bytes.
class FullDisk : public platform::fs::testing::MemorySystem {
 public:
  ssize_t Write(int fd, const void* buffer, std::size_t size) override {
    if (size > room) {
      errno = ENOSPC;
      return -1;
    }
    room -= size;
    return MemorySystem::Write(fd, buffer, size);
  }
  std::size_t room = 0;
};

// A disk that fills up, in a format's tag, its header or its sound, makes
// the file fail: it never counts as written.
TEST_F(AudioFileTest, AFullDiskFailsTheFileWhereverItFillsUp) {
  FullDisk disk;
  platform::fs::UseSystem(&disk);
  ASSERT_TRUE(platform::fs::MakeDirectories("/full", platform::fs::Target::kAsGiven));
  const AudioTags tags{"曲 #1", "Quavlet 1.0"};
  for (const AudioFileType& type : kAudioFileTypes) {
    // Opus long enough that pages go on to the disk before the end.
    const std::size_t frames = type.format == AudioFormat::kOpus ? 480000 : 48000;
    const std::string path = "/full/a." + std::string(type.extensions[0]);
    const std::vector<float> sound = Sines(frames, 0, type.sampleRate);
    auto write = [&] {
      AudioFile file(path, type.format, type.sampleRate, tags);
      bool written = file.IsOpen();
      for (std::size_t at = 0; written && at < frames; at += 4800) written = file.Put(sound.data() + 2 * at, 4800);
      return file.Finish() && written;
    };
    // With room enough, the file's size.
    disk.room = std::size_t{1} << 30;
    ASSERT_TRUE(write()) << type.name;
    const std::size_t size = InMemory(path).size();
    for (std::size_t room : {std::size_t{10}, std::size_t{200}, size / 2, size - 1}) {
      SCOPED_TRACE(std::string(type.name) + " with room for " + std::to_string(room) + " of " +
                   std::to_string(size) + " bytes");
      disk.room = room;
      EXPECT_FALSE(write());
    }
  }
  platform::fs::UseSystem(&memory_);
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
