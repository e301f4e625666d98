/*
 * Hands ParseManifest tab-separated text from memory and checks either the filled Manifest or the
 * error. One good text mixes the kinds of record, and a table of bad ones is matched to fragments
 * of the expected messages. Each parse gets a fresh Manifest and error string, so no case can lean
 * on another.
 */
#include "tools/disks/manifest.h"

#include <gtest/gtest.h>

namespace disks {
namespace {

const char kGood[] =
    "# comment\n"
    "dir\t.\n"
    "dir\tphrases\n"
    "file\tsetup\t.\tsetup\t/b/setup\tSetup\tセットアップ\n"
    "file\tprogman\t.\tboth\t/b/progman\tPM\tPM\r\n"
    "tree\tphrases\tphrases\tinstall\t/b/phrases\t*.mid\tPhrase\tフレーズ\n"
    "missing\tquavlet1\tno target\n"
    "menu\tquavlet1\tQuavlet\tクァブレット\n"
    "associate\tqvl\tquavlet1\n"
    "profile\tquavlet.ini\tSettings\tHomePath\t@DefPath\n"
    "profile\tquavlet.ini\tUser\tName\t\n"
    "tool\tstrip\t/usr/bin/strip\n"
    "tool\tmscompress\t\n"
    "bindir\t/b\n"
    "capacity\t737280\n";

TEST(Manifest, ReadsEveryRecord) {
  Manifest m;
  std::string error;
  ASSERT_TRUE(ParseManifest(kGood, m, error)) << error;
  EXPECT_EQ(m.dirs, (std::vector<std::string>{".", "phrases"}));
  // The file and tree lines share one list in text order; the tree is entry 2.
  ASSERT_EQ(m.entries.size(), 3u);
  EXPECT_EQ(m.entries[0].placement, Placement::kSetup);
  EXPECT_EQ(m.entries[1].placement, Placement::kBoth);
  EXPECT_EQ(m.entries[1].descriptionJa, "PM");  // CR of a CR LF line dropped
  EXPECT_TRUE(m.entries[2].IsTree());
  EXPECT_EQ(m.entries[2].pattern, "*.mid");
  EXPECT_EQ(m.entries[2].descriptionJa, "フレーズ");
  ASSERT_EQ(m.missing.size(), 1u);
  EXPECT_EQ(m.missing[0].reason, "no target");
  ASSERT_EQ(m.menu.size(), 1u);
  EXPECT_EQ(m.menu[0].titleJa, "クァブレット");
  ASSERT_EQ(m.associations.size(), 1u);
  EXPECT_EQ(m.associations[0].program, "quavlet1");
  ASSERT_EQ(m.profile.size(), 2u);
  // The tab at the end of that line makes an empty value; without it the line is a field short and
  // is refused, as a case below shows.
  EXPECT_EQ(m.profile[1].value, "");
  EXPECT_EQ(m.tools.at("strip"), "/usr/bin/strip");
  // at() throws for an absent key, so a tool with an empty path must still be recorded.
  EXPECT_EQ(m.tools.at("mscompress"), "");
  EXPECT_EQ(m.binDir, "/b");
  EXPECT_EQ(m.capacity, 737280u);
}

TEST(Manifest, RejectsMalformedLines) {
  // Most texts open with a valid "dir ." record so that the parser gets past the first-folder rule
  // to the one under test; the last two leave it out to hit that rule itself. The 20-digit
  // capacity is beyond 64 bits, whose maximum is 18446744073709551615.
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"dir\t.\nfile\tx\t.\tinstall\t/x\ten\n", "line 2: file line has the wrong number"},
      {"dir\t.\nfile\tx\tdocs\tinstall\t/x\ten\tja\n", "folder 'docs' is not declared"},
      {"dir\t.\ndir\tphrases\nfile\tx\tphrases\tsetup\t/x\ten\tja\n", "disk 1's own run"},
      {"dir\t.\nfile\tx\t.\teverywhere\t/x\ten\tja\n", "unknown placement"},
      {"dir\t.\nfile\t\t.\tinstall\t\ten\tja\n", "needs a name and a path"},
      {"dir\t.\ntree\tx\t.\tinstall\t/x\t\ten\tja\n", "needs a wildcard"},
      {"dir\t.\ndir\t../up\n", "not a relative path"},
      {"dir\t.\ndir\t/abs\n", "not a relative path"},
      {"dir\t.\ndir\ta//b\n", "not a relative path"},
      {"dir\t.\ndir\tC:x\n", "not a relative path"},
      {"dir\t.\ndir\t.\n", "declared twice"},
      {"dir\t.\nprofile\t../win.ini\tS\tK\tV\n", "is not relative"},
      {"dir\t.\nprofile\tq.ini\tS\tK\n", "a profile line has"},
      {"dir\t.\nmenu\tq\tEn\n", "a menu line has"},
      {"dir\t.\nassociate\tqvl\t\n", "an associate line has"},
      {"dir\t.\nwhatever\n", "unknown record 'whatever'"},
      {"dir\t.\ncapacity\t1.44M\n", "a capacity line has a number"},
      {"dir\t.\ncapacity\t99999999999999999999\n", "a capacity line has a number"},
      {"dir\t.\ncapacity\t1000\n", "less than 64 KB"},
      {"dir\tphrases\n", "the first folder must be"},
      {"", "the first folder must be"},
  };
  for (const Case& c : cases) {
    Manifest m;
    std::string error;
    EXPECT_FALSE(ParseManifest(c.text, m, error)) << c.text;
    // A refusal for some other reason must not pass, so the message is checked too.
    EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " -> " << error;
  }
}

}  // namespace
}  // namespace disks
