// libsongweld.so as the composer binds it: by name, at run time.
#include <dlfcn.h>

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "merge/tests/test_support.h"

namespace songweld {
namespace {

using testing::Entry;
using testing::Track;
using test::BinPath;
using test::TempDir;

TEST(Export, SongweldAndWepAreBoundByName) {
  // RTLD_NOW resolves every function at load time, so an unresolved one fails here and not in a
  // later call.
  void* library = ::dlopen(BinPath("libsongweld.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << ::dlerror();
  // dlsym returns an untyped pointer, so the compiler cannot compare these signatures with the
  // library. They have to be kept in step by hand.
  auto songWeld = reinterpret_cast<std::int16_t (*)(const char*, char*)>(::dlsym(library, "SONGWELD"));
  auto wep = reinterpret_cast<std::int16_t (*)(std::int16_t)>(::dlsym(library, "WEP"));
  ASSERT_NE(songWeld, nullptr);
  ASSERT_NE(wep, nullptr);
  // The internal steps are not reachable from outside.
  EXPECT_EQ(::dlsym(library, "ParseSongFile"), nullptr);
  // The mangled name spells out the parameter types. If the signature of ParseSongFile changes,
  // this string must follow, or the check passes without testing anything.
  EXPECT_EQ(::dlsym(library, "_ZN8songweld13ParseSongFileERKNS_10FileRecordERNS_10SongHeaderE"), nullptr);

  TempDir dir;
  dir.Write("p.mid", test::Phrase(Track().Event(0, {0x90, 60, 100}).Event(480, {60, 0}).EndOfTrack()));
  // Step 4 is 4 * 120 = 480 ticks, the first delta expected below.
  std::string song = dir.Write("song.sng", "@title \"Bound\"\n" + Entry(9, 4, dir.PathOf("p.mid")));
  // The filler text shows that a successful call leaves the message buffer alone.
  char message[128] = "untouched";
  EXPECT_EQ(songWeld(song.c_str(), message), 0);
  EXPECT_STREQ(message, "untouched");
  Track out;
  out.Meta(0, 0x03, "Bound");
  test::TempoEvent(out).Event(480, {0x99, 60, 100}).Event(480, {0x99, 60, 0}).EndOfTrack();
  EXPECT_EQ(dir.Read("song.sng"), test::ExpectedSmf(480, out));

  // Nothing is kept between calls: a failure, then the same success again.
  EXPECT_EQ(songWeld(dir.PathOf("missing.sng").c_str(), message), -101);
  // The first call replaced the song text with its MIDI result, so the text must be written again
  // before another merge.
  dir.Write("song.sng", "@title \"Bound\"\n" + Entry(9, 4, dir.PathOf("p.mid")));
  char again[128] = "again";
  EXPECT_EQ(songWeld(song.c_str(), again), 0);
  EXPECT_STREQ(again, "again");
  EXPECT_EQ(dir.Read("song.sng"), test::ExpectedSmf(480, out));

  EXPECT_EQ(wep(0), 1);
  ::dlclose(library);
}

}  // namespace
}  // namespace songweld
