// The installer's desktop association: the MIME type installed for the
// user and the composer's menu entry made the default for it.
#include "setup/edits/desktop_association.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/fs/fs.h"
#include "platform/progman/groups.h"
#include "setup/edits/profile_edits.h"

using namespace setup;
namespace stdfs = std::filesystem;

namespace {

// The lookup ignores the extension's case but takes it whole: "qv", a mere beginning of "qvl",
// finds nothing, and neither does "mid", which has no definition. Broken or empty definitions give
// an empty type instead of a failure.
TEST(DesktopAssociationTest, ShippedDefinitionsNameTheSongTypeForQvlInAnyCase) {
  for (const char* ext : {"qvl", "QVL", "Qvl"})
    EXPECT_EQ(MimeTypeForExtension(ShippedMimeDefinitions(), ext), "application/x-quavlet-song") << ext;
  EXPECT_EQ(MimeTypeForExtension(ShippedMimeDefinitions(), "mid"), "");
  EXPECT_EQ(MimeTypeForExtension(ShippedMimeDefinitions(), "qv"), "");
  EXPECT_EQ(MimeTypeForExtension("<mime-type type=\"a/b\"><glob pattern=\"*.x\"", "x"), "");  // unclosed
  EXPECT_EQ(MimeTypeForExtension("", "qvl"), "");
}

// Each case pairs a mimeapps.list with its text after the edit. The entry replaces the type's line
// inside the first [Default Applications] group, or else goes behind that group's last line with
// text, before blank lines; without the group both are added at the end. A last line lacking its
// newline gets one.
TEST(DesktopAssociationTest, DefaultApplicationIsSetAndEverythingElseKept) {
  const std::string id = "progman-q.desktop";
  struct Case {
    const char* before;
    const char* after;
  } cases[] = {
      {"", "[Default Applications]\napplication/x-quavlet-song=progman-q.desktop;\n"},
      {"[Added Associations]\ntext/plain=ed.desktop;\n",
       "[Added Associations]\ntext/plain=ed.desktop;\n[Default Applications]\n"
       "application/x-quavlet-song=progman-q.desktop;\n"},
      {"# mine\n[Default Applications]\ntext/plain=ed.desktop;\n\n[Added Associations]\nx/y=z;\n",
       "# mine\n[Default Applications]\ntext/plain=ed.desktop;\napplication/x-quavlet-song=progman-q.desktop;\n\n"
       "[Added Associations]\nx/y=z;\n"},
      {"[Default Applications]\napplication/x-quavlet-song = old.desktop;\ntext/plain=ed.desktop;",
       "[Default Applications]\napplication/x-quavlet-song=progman-q.desktop;\ntext/plain=ed.desktop;\n"},
      // Only the first group counts; a type named without '=' or with
      // other text before its '=' is not the type's line.
      {"[Default Applications]\napplication/x-quavlet-song\n[Default Applications]\n"
       "application/x-quavlet-song=old;\n",
       "[Default Applications]\napplication/x-quavlet-song\n"
       "application/x-quavlet-song=progman-q.desktop;\n[Default Applications]\n"
       "application/x-quavlet-song=old;\n"},
      {"[Default Applications]\n application/x-quavlet-song=old;\r\n\n\n",
       "[Default Applications]\n application/x-quavlet-song=old;\r\n"
       "application/x-quavlet-song=progman-q.desktop;\n\n\n"},
      // A group line with anything more is not the group; an empty group
      // takes the entry right behind its line.
      {"[Default Applications] \n[Default Applications]\n[Other]\n",
       "[Default Applications] \n[Default Applications]\n"
       "application/x-quavlet-song=progman-q.desktop;\n[Other]\n"},
      {"\n\n", "\n\n[Default Applications]\napplication/x-quavlet-song=progman-q.desktop;\n"},
      {"[Default Applications]", "[Default Applications]\napplication/x-quavlet-song=progman-q.desktop;\n"},
  };
  // The input is printed on failure, since it alone tells the cases apart.
  for (const Case& c : cases)
    EXPECT_EQ(WithDefaultApplication(c.before, "application/x-quavlet-song", id), c.after) << c.before;
}

class InstallAssociationTest : public ::testing::Test {
 protected:
  // Points the Windows, data and config directories into a scratch folder, so that the user's own
  // associations stay untouched. The old values are copied before setenv, which may invalidate
  // what getenv returned.
  void SetUp() override {
    // mkdtemp replaces the six X's in place, so the template must be a writable array.
    char tmpl[] = "/tmp/setup-desktop.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    for (const char* name : {"QUAVLET_WINDIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
      const char* old = std::getenv(name);
      saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }
    setenv("QUAVLET_WINDIR", (root_ + "/windows").c_str(), 1);
    setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
  }
  void TearDown() override {
    // An empty optional means the variable did not exist before, so it is removed rather than set
    // to an empty text.
    for (auto& [name, value] : saved_)
      if (value) setenv(name, value->c_str(), 1); else unsetenv(name);
    stdfs::remove_all(root_);
  }
  // Builds a whole script around `body`. The group title "Quavlet Tools" in DefPMGroup matters, as
  // the desktop file's name is formed from it. EXPECT is used since ASSERT cannot leave a function
  // that returns a value.
  SetupScript Parse(const std::string& body) {
    SetupScript s;
    EXPECT_EQ(ParseSetupScript("[Application]\nSetupAppName=T\nDefPMGroup=QUAVLET.GRP, Quavlet Tools\n" + body +
                                   "\n[End]\n",
                               {root_ + "/windows", root_ + "/windows/system", root_}, s),
              kReadOk);
    return s;
  }
  std::string root_;
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(InstallAssociationTest, QvlAssociationInstallsTheTypeAndTheDefault) {
  SetupScript s = Parse("[PM Info]\nQuavlet Help, QUAVLET1.HLP\nQuavlet, QUAVLET1.EXE\n"
                        "[Associate File Extensions]\nQVL, QUAVLET1.EXE, 0\nABC, PLAYER.EXE, 0\n");
  EXPECT_EQ(ProgramDesktopId(s, "quavlet1.exe"), progman::DesktopFileName("Quavlet Tools", "Quavlet"));
  EXPECT_EQ(ProgramDesktopId(s, "PLAYER.EXE"), "");
  ASSERT_TRUE(platform::fs::MakeDirectories(root_ + "/config", platform::fs::Target::kAsGiven));
  ASSERT_TRUE(platform::fs::WriteFile(root_ + "/config/mimeapps.list", "[Default Applications]\ntext/plain=ed.desktop;\n"));
  InstallState state;
  state.installDir = root_ + "/Quavlet";
  RegisterAssociations(s, state);

  std::string installed;
  ASSERT_TRUE(platform::fs::ReadFile(root_ + "/data/mime/packages/quavlet.xml", installed));
  EXPECT_EQ(installed, ShippedMimeDefinitions());
  std::string globs;
  ASSERT_TRUE(platform::fs::ReadFile(root_ + "/data/mime/globs2", globs)) << "update-mime-database did not run";
  EXPECT_NE(globs.find("application/x-quavlet-song:*.qvl"), std::string::npos) << globs;
  std::string list;
  ASSERT_TRUE(platform::fs::ReadFile(root_ + "/config/mimeapps.list", list));
  EXPECT_EQ(list, "[Default Applications]\ntext/plain=ed.desktop;\napplication/x-quavlet-song=" +
                      progman::DesktopFileName("Quavlet Tools", "Quavlet") + ";\n");
  // WIN.INI keeps its line as before.
  std::string winIni;
  ASSERT_TRUE(platform::fs::ReadFile(root_ + "/windows/win.ini", winIni));
  EXPECT_NE(winIni.find("QVL=" + root_ + "/Quavlet/QUAVLET1.EXE ^.QVL"), std::string::npos) << winIni;
}

// PLAYER.EXE has a menu item here, unlike above, so the missing type for ABC is the one thing that
// holds the desktop edits back.
TEST_F(InstallAssociationTest, AssociationWithoutAShippedTypeLeavesTheDesktopAlone) {
  SetupScript s = Parse("[PM Info]\nPlayer, PLAYER.EXE\n[Associate File Extensions]\nABC, PLAYER.EXE, 0\n");
  InstallState state;
  state.installDir = root_ + "/Quavlet";
  RegisterAssociations(s, state);
  EXPECT_FALSE(stdfs::exists(root_ + "/data/mime"));
  EXPECT_FALSE(stdfs::exists(root_ + "/config/mimeapps.list"));
}

}  // namespace
