/*
 * Checks the LZ calls against real files in a fresh temporary directory for each test. Packed
 * input comes from the mscompress program, which must be on the PATH, and is then cut or patched
 * byte by byte to reach the error cases. Most tests go through Copy, which runs open, copy and
 * close and returns one number, either a byte count or an LZ error.
 */
#include "platform/lz/lz.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "platform/fs/fs.h"

namespace fs = std::filesystem;
using namespace platform::lz;

namespace {

class LzTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X's in place.
    char tmpl[] = "/tmp/lztest.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  void Write(const std::string& name, const std::string& data) {
    ASSERT_TRUE(platform::fs::WriteFile(Path(name), data));
  }
  std::string Read(const std::string& name) { return platform::fs::ReadFileOrThrow(Path(name)); }

  // Compresses `name` with mscompress, giving `name` + "_".
  void Compress(const std::string& name) {
    // The single quotes cover ordinary names only; a quote inside `name` would end the quoting
    // early.
    std::string cmd = "cd '" + dir_ + "' && mscompress '" + name + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    ASSERT_TRUE(fs::exists(Path(name + "_")));
  }

  // LZOpenFile + LZCopy + LZClose as the copy phase does; the LZCopy result.
  long Copy(const std::string& from, const std::string& to) {
    int in = LZOpenFile(from, OF_READ);
    if (in < 0) return in;
    int out = LZOpenFile(to, OF_CREATE);
    // An open error is returned as if it were the copy's result, and the source is closed first so
    // that its handle does not stay in the table.
    if (out < 0) {
      LZClose(in);
      return out;
    }
    long n = LZCopy(in, out);
    LZClose(in);
    LZClose(out);
    return n;
  }

  std::string dir_;
};

// About one byte in seven can have any value and the rest are 'a' to 'd', so the data mixes
// repeats with literals. A fixed seed gives the same bytes on each run.
std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(rng() % 7 == 0 ? rng() : 'a' + rng() % 4);
  return s;
}

TEST_F(LzTest, ExpandsWhatMscompressMade) {
  struct Case {
    const char* name;
    std::string data;
  } cases[] = {
      {"empty.txt", ""},
      // (mscompress itself mangles inputs shorter than about 16 bytes)
      {"short.txt", "[Quavlet] a short line of text\r\n"},
      {"text.txt", std::string(5000, 'A') + "hello world\r\n" + std::string(300, 'B')},
      {"random.bin", RandomBytes(200000, 7)},
      {"magic.bin", std::string("SZDD\x88\xF0\x27\x33", 8) + RandomBytes(5000, 3)},
  };
  // "magic.bin" itself begins with the signature, so it shows that LZCopy expands one layer and
  // leaves the result alone.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.name, c.data);
    Compress(c.name);
    EXPECT_TRUE(IsCompressed(Path(std::string(c.name) + "_")));
    long n = Copy(Path(std::string(c.name) + "_"), Path("out"));
    EXPECT_EQ(n, static_cast<long>(c.data.size()));
    EXPECT_EQ(Read("out"), c.data);
  }
}

// "SZD" and the six-byte piece are shorter than the eight-byte signature and so count as plain.
// The 150000 bytes take three rounds of CopyPlain's 65536-byte buffer: 65536, 65536 and 18928.
TEST_F(LzTest, CopiesPlainFilesUnchanged) {
  for (const std::string& data : {std::string(), std::string("SZD"), std::string("SZDD\x88\xF0", 6),
                                  RandomBytes(150000, 11)}) {
    Write("plain", data);
    EXPECT_FALSE(IsCompressed(Path("plain")));
    EXPECT_EQ(Copy(Path("plain"), Path("out")), static_cast<long>(data.size()));
    EXPECT_EQ(Read("out"), data);
  }
}

TEST_F(LzTest, TruncatedCompressedFileIsAReadError) {
  std::string data = RandomBytes(40000, 5);
  Write("song.mid", data);
  Compress("song.mid");
  std::string packed = Read("song.mid_");
  // Cuts at 9 and 13 keep the signature but not the whole 14-byte header; 14 keeps the header with
  // no data after it. The last two lose part of the data, so the announced length is not reached.
  for (std::size_t cut : {std::size_t{9}, std::size_t{13}, std::size_t{14}, packed.size() / 2,
                          packed.size() - 1}) {
    SCOPED_TRACE(cut);
    Write("cut.mi_", packed.substr(0, cut));
    EXPECT_EQ(Copy(Path("cut.mi_"), Path("out")), LZERROR_READ);
  }
}

TEST_F(LzTest, KeepsWhatWasExpandedUpToTheAnnouncedLengthOrTheBreak) {
  std::string data = RandomBytes(30000, 9);
  Write("song.mid", data);
  Compress("song.mid");
  const std::string packed = Read("song.mid_");
  // A header that announces less: exactly that many bytes, across pieces.
  for (std::uint32_t announced : {0u, 1u, 4095u, 4096u, 4097u, 12345u}) {
    SCOPED_TRACE(announced);
    std::string shorter = packed;
    // The announced length sits in bytes 10 to 13, lowest byte first: 12345 is 0x3039, stored as
    // 39 30 00 00. The values 4095 to 4097 straddle the 4096 bytes that the output side holds back
    // before writing.
    for (int i = 0; i < 4; ++i) shorter[10 + i] = static_cast<char>(announced >> (8 * i));
    Write("short.mi_", shorter);
    EXPECT_EQ(Copy(Path("short.mi_"), Path("out")), static_cast<long>(announced));
    EXPECT_EQ(Read("out"), data.substr(0, announced));
  }
  // Data that breaks off: what came before the break is in the destination.
  Write("cut.mi_", packed.substr(0, packed.size() / 2));
  EXPECT_EQ(Copy(Path("cut.mi_"), Path("out")), LZERROR_READ);
  const std::string kept = Read("out");
  // More than one held-back piece must have arrived, and the comparison below checks that it is an
  // unbroken start of the data.
  EXPECT_GT(kept.size(), 4096u);
  EXPECT_EQ(kept, data.substr(0, kept.size()));
}

TEST_F(LzTest, UnknownAlgorithmIsReported) {
  Write("a.txt", std::string(1000, 'q'));
  Compress("a.txt");
  std::string packed = Read("a.txt_");
  // Byte 8 names the algorithm, and only 'A' is accepted. The header is still complete, so this is
  // not reported as truncation.
  packed[8] = 'B';
  Write("b.tx_", packed);
  EXPECT_EQ(Copy(Path("b.tx_"), Path("out")), LZERROR_UNKNOWNALG);
}

TEST_F(LzTest, OpenErrorsAndBadHandles) {
  EXPECT_EQ(LZOpenFile(Path("missing"), OF_READ), LZERROR_BADINHANDLE);
  EXPECT_EQ(LZOpenFile(dir_, OF_READ), LZERROR_BADINHANDLE);
  EXPECT_EQ(LZOpenFile(Path("nodir/out"), OF_CREATE), LZERROR_BADOUTHANDLE);
  // OF_WRITE without OF_CREATE needs an existing file; 0x40 below is a bit outside the two write
  // flags.
  EXPECT_EQ(LZOpenFile(Path("missing"), OF_WRITE), LZERROR_BADOUTHANDLE);
  EXPECT_EQ(LZOpenFile(Path("x"), 0x40), LZERROR_BADVALUE);

  Write("src", "abc");
  int in = LZOpenFile(Path("src"), OF_READ);
  int out = LZOpenFile(Path("dst"), OF_CREATE);
  ASSERT_GT(in, 0);
  ASSERT_GT(out, 0);
  // The source is checked first, so swapped handles report the source. With `in` on both sides the
  // source passes and the destination fails, being a read handle.
  EXPECT_EQ(LZCopy(out, in), LZERROR_BADINHANDLE);
  EXPECT_EQ(LZCopy(in, in), LZERROR_BADOUTHANDLE);
  EXPECT_EQ(LZCopy(in, 9999), LZERROR_BADOUTHANDLE);
  EXPECT_EQ(LZCopy(in, out), 3);
  LZClose(in);
  LZClose(out);
  EXPECT_EQ(LZCopy(in, out), LZERROR_BADINHANDLE);
  LZClose(in);  // closing twice is harmless
}

TEST_F(LzTest, OpensIgnoringCaseAndCreateEmptiesTheDestination) {
  Write("readme.tx_", "");
  Write("Data.Txt", "short");
  Write("out", std::string(1000, 'z'));
  // Five bytes are the whole of "short"; had OF_CREATE not emptied the file, 995 of the old z's
  // would follow them.
  EXPECT_EQ(Copy(Path("DATA.TXT"), Path("out")), 5);
  EXPECT_EQ(Read("out"), "short");
}

}  // namespace
