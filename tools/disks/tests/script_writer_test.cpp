/*
 * Builds a small product in memory, writes its setup script in English and Japanese, encodes it
 * and reads it back through the installer's own parser, so that writer and reader are held against
 * each other. Fixture owns the manifest, the pieces and the disk plan, and Input() hands out
 * pointers to them, so the fixture must outlive what it returns. The later tests call single
 * stages instead: BuildFileLines for the grouping into wildcard lines, and VerifyScript on scripts
 * damaged on purpose, where the wording of the error is compared as well.
 */
#include "tools/disks/script_writer.h"

#include <gtest/gtest.h>

#include "platform/text/text.h"
#include "setup/script/setup_script.h"

namespace disks {
namespace {

// A small product: the installer on disk 1, a composer and its help, and a
// folder of phrases.
struct Fixture {
  Manifest manifest;
  std::vector<Piece> pieces;
  // Must stay in step with pieces: disks[d - 1] holds indices into pieces, and diskOf[i] is the
  // disk of pieces[i]. Add keeps both up to date.
  Plan plan;
  // Pairs the extension on the disk with the installed one, so quavlet1.hl_ is installed as
  // quavlet1.hlp.
  std::vector<std::pair<std::string, std::string>> mappings{{"hl_", "hlp"}, {"mi_", "mid"}};

  // The phrases start on disk 2 and spread over phraseDisks disks; the other files lie on disk 1.
  Fixture(int phrases = 3, int phraseDisks = 1) {
    manifest.dirs = {".", "phrases", "qvldata"};
    // "notbuilt" is never added as a piece, so its menu item, and its association below, must drop
    // out of the script.
    manifest.menu = {{"quavlet1", "Quavlet", "Quavlet"},
                     {"quavlet1.hlp", "Quavlet Help", "Quavlet ヘルプ"},
                     {"notbuilt", "Not built", "未"}};
    manifest.associations = {{"qvl", "quavlet1"}, {"xyz", "notbuilt"}};
    manifest.profile = {{"quavlet.ini", "Settings", "HomePath", "@DefPath"},
                        {"quavlet.ini", "User", "Name", "@Name"}};
    Add("setup", "setup", "setup", ".", Placement::kSetup, 1);
    Add("progman", "progman", "progman", ".", Placement::kBoth, 1);
    Add("quavlet1", "quavlet1", "quavlet1", ".", Placement::kInstall, 1);
    Add("quavlet1.hlp", "quavlet1.hlp", "quavlet1.hl_", ".", Placement::kInstall, 1);
    for (int i = 0; i < phrases; ++i) {
      std::string n = "ph" + std::to_string(i);
      // Integer division splits the phrases evenly: with 300 phrases on two disks, i = 149 gives 2
      // + 298 / 300 = 2 and i = 150 gives 2 + 300 / 300 = 3.
      Add("phrases", n + ".mid", n + ".mi_", "phrases", Placement::kInstall,
          2 + i * phraseDisks / phrases);
    }
  }

  void Add(std::string entry, std::string install, std::string disk, std::string dir,
           Placement placement, int diskNumber) {
    Piece p;
    p.name = std::move(entry);
    p.installName = std::move(install);
    p.diskName = std::move(disk);
    p.dir = std::move(dir);
    p.placement = placement;
    p.size = 1000;
    p.installedSize = 5000;
    p.descriptionEn = p.name == "phrases" ? "Phrase" : "File " + p.name;
    p.descriptionJa = p.name == "phrases" ? "フレーズ" : "ファイル " + p.name;
    // Grows the plan when a higher disk number turns up and never shrinks it.
    if (plan.disks.size() < static_cast<std::size_t>(diskNumber)) plan.disks.resize(diskNumber);
    // The size before the push_back below is the index this piece is about to get.
    plan.disks[diskNumber - 1].push_back(pieces.size());
    plan.diskOf.push_back(diskNumber);
    pieces.push_back(std::move(p));
  }

  ScriptInput Input() const { return {&manifest, &pieces, &plan, mappings}; }

  // Takes a script through the whole chain: write, encode, verify, parse. It uses EXPECT
  // throughout because the ASSERT macros return without a value and so cannot stand in a function
  // that returns the script.
  setup::SetupScript Read(Language language) const {
    std::string text, error;
    EXPECT_TRUE(WriteScript(Input(), language, text, error)) << error;
    std::string encoded = EncodeScript(language, text);
    EXPECT_TRUE(VerifyScript(Input(), encoded, error)) << error;
    setup::SetupScript script;
    // The last of the three paths is the home folder; it comes back in defDir as /home/u/quavlet.
    EXPECT_EQ(setup::ParseSetupScript(encoded, {"/w", "/w/system", "/home/u"}, script),
              setup::kReadOk)
        << script.rejectedLine;
    return script;
  }
};

TEST(ScriptWriter, BothScriptsListEveryInstalledFileWhereItLies) {
  Fixture f;
  for (Language language : {Language::kEnglish, Language::kJapanese}) {
    setup::SetupScript s = f.Read(language);
    ASSERT_EQ(s.files.size(), 6u);  // not setup itself
    EXPECT_EQ(s.files[0].diskName, "progman");
    EXPECT_EQ(s.files[2].diskName, "quavlet1.hl_");
    EXPECT_EQ(s.files[2].diskNumber, 1);
    EXPECT_EQ(s.files[3].diskName, "ph0.mi_");
    // Folder numbers are zero-based positions in manifest.dirs, so 1 is "phrases"; disk numbers
    // count from 1.
    EXPECT_EQ(s.files[3].dirNumber, 1);
    EXPECT_EQ(s.files[3].diskNumber, 2);
    EXPECT_EQ(s.totalFilesCount, 6);
    EXPECT_EQ(s.spaceNeeded, 6 * 8);  // 5000 bytes take two 4 KB blocks
    ASSERT_EQ(s.disks.size(), 2u);
    ASSERT_EQ(s.dirs.size(), 3u);
    // Listed although no piece lies in it: folders come from the manifest, not from the files.
    EXPECT_EQ(s.dirs[2].subdir, "qvldata");
    EXPECT_EQ(s.defDir, "/home/u/quavlet");
    EXPECT_EQ(s.groupFile, "quavlet.grp");
    EXPECT_EQ(s.patchProfile, 1);
    // Menu items and associations only for files that are laid out.
    ASSERT_EQ(s.programItems.size(), 2u);
    EXPECT_EQ(s.programItems[1].programName, "quavlet1.hlp");
    ASSERT_EQ(s.associations.size(), 1u);
    EXPECT_EQ(s.associations[0].extension, "qvl");
    EXPECT_EQ(s.associations[0].programName, "quavlet1");
    ASSERT_EQ(s.profileEntries.size(), 2u);
    // The placeholder passes through writing and parsing unexpanded.
    EXPECT_EQ(s.profileEntries[0].value, "@DefPath");
    EXPECT_EQ(s.profileEntries[0].profileName, "quavlet.ini");
    ASSERT_EQ(s.extensionMappings.size(), 2u);
  }
  EXPECT_EQ(f.Read(Language::kEnglish).disks[1].label, "Quavlet Disk 2");
  EXPECT_EQ(f.Read(Language::kJapanese).disks[1].label, "Quavlet ディスク 2");
  EXPECT_EQ(f.Read(Language::kJapanese).programItems[1].title, "Quavlet ヘルプ");
  EXPECT_EQ(f.Read(Language::kJapanese).files[3].description, "フレーズ");
}

TEST(ScriptWriter, JapaneseIsShiftJisAndBothUseCrLf) {
  Fixture f;
  std::string text, error;
  ASSERT_TRUE(WriteScript(f.Input(), Language::kJapanese, text, error));
  std::string ja = EncodeScript(Language::kJapanese, text);
  // Proves that the text was really converted; the next check converts it back to look for the
  // phrase line.
  EXPECT_FALSE(platform::text::IsValidUtf8(ja));
  EXPECT_EQ(platform::text::Cp932ToUtf8(ja).find("フレーズ, ph0.mi_, 1, 2\r\n") != std::string::npos,
            true);
  ASSERT_TRUE(WriteScript(f.Input(), Language::kEnglish, text, error));
  std::string en = EncodeScript(Language::kEnglish, text);
  // A file line holds the description, the name on the disk, the folder number and the disk
  // number.
  EXPECT_NE(en.find("[Files]\r\nFile progman, progman, 0, 1\r\n"), std::string::npos) << en;
  // A blank line would be \r\n\r\n, so two adjacent line feeds would mean that one lacks its
  // carriage return.
  EXPECT_EQ(en.find("\n\n"), std::string::npos);
  EXPECT_NE(en.rfind("[End]\r\n"), std::string::npos);
}

TEST(ScriptWriter, ManyFilesShareWildcardLines) {
  Fixture f(300, 2);  // 300 phrases over disks 2 and 3
  std::vector<FileLine> lines;
  std::string error;
  ASSERT_TRUE(BuildFileLines(f.Input(), Language::kEnglish, lines, error)) << error;
  // Three lines for progman, quavlet1 and the help file, then one wildcard line for each phrase
  // disk.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[3].diskName, "*.mi_");
  EXPECT_EQ(lines[3].disk, 2);
  EXPECT_EQ(lines[4].diskName, "*.mi_");
  EXPECT_EQ(lines[4].disk, 3);
  setup::SetupScript s = f.Read(Language::kEnglish);
  EXPECT_EQ(s.totalFilesCount, 303);  // the progress counts files, not lines
}

TEST(ScriptWriter, AWildcardNeverTakesAnotherFile) {
  Fixture f(300, 1);
  // A file of another entry in the same folder on the same disk that the
  // wildcard would match: the phrases keep their own lines, too many then.
  f.Add("other", "other.mid", "other.mi_", "phrases", Placement::kInstall, 2);
  std::vector<FileLine> lines;
  std::string error;
  // Without the wildcard there are 300 phrase lines, three for the files on disk 1 and one for the
  // added file, 304 in all.
  EXPECT_FALSE(BuildFileLines(f.Input(), Language::kEnglish, lines, error));
  EXPECT_NE(error.find("more than the installer's 200"), std::string::npos) << error;
}

TEST(ScriptWriter, VerifyCatchesAScriptThatDoesNotMatchTheDisks) {
  Fixture f;
  std::string text, error;
  ASSERT_TRUE(WriteScript(f.Input(), Language::kEnglish, text, error));
  // Each case replaces one piece of a good script and names a part of the error it must cause. The
  // edits are made before encoding, so line ends are still a plain \n here.
  struct Case {
    std::string from, to, message;
  } cases[] = {
      {"ph1.mi_, 1, 2", "ph1.mi_, 1, 1", "names nothing on disk 1"},
      {"File quavlet1, quavlet1, 0, 1\n", "", "quavlet1 lies on disk 1 but no file line copies it"},
      {"hl_, hlp", "hl_, hlx", "would be installed as quavlet1.hlx"},
      {"[Files]\n", "[Files]\nSetup, setup, 0, 1\n", "a file for setup only"},
      {"[Files]\n", "[Files]\nAgain, ph0.mi_, 1, 2\n", "copied by two file lines"},
      {"[Dirs]\n", "[Dirs]\n" + std::string(200, 'x') + "=y\n", "rejects the script"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that one damage does not hide the next.
    std::string broken = text;
    std::size_t at = broken.find(c.from);
    // Without this check a change in the script's format could leave a case with nothing to
    // replace.
    ASSERT_NE(at, std::string::npos) << c.from;
    broken.replace(at, c.from.size(), c.to);
    EXPECT_FALSE(VerifyScript(f.Input(), EncodeScript(Language::kEnglish, broken), error)) << c.from;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.from << " -> " << error;
  }
}

}  // namespace
}  // namespace disks
