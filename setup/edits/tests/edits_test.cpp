// The profile and system edits on a scratch Windows directory, and the
// closing document started as a process.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/fs/fs.h"
#include "platform/profile/profile.h"
#include "platform/progman/association.h"
#include "setup/edits/profile_edits.h"
#include "setup/edits/start_document.h"

using namespace setup;
namespace stdfs = std::filesystem;

namespace {

class EditsTest : public ::testing::Test {
 protected:
  // Only MUSIC is made; the Windows directory does not exist yet, so it has to come into being
  // along with the first file written there.
  void SetUp() override {
    char tmpl[] = "/tmp/setup-edits.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    const char* old = std::getenv("QUAVLET_WINDIR");
    oldWindir_ = old ? old : "";
    setenv("QUAVLET_WINDIR", (root_ + "/windows").c_str(), 1);
    stdfs::create_directories(root_ + "/MUSIC");
    state_.installDir = root_ + "/MUSIC";
    state_.japanese = false;
    state_.userName = "Ada Lovelace";
    state_.userOrganization = "Analytical, Ltd.";
  }
  void TearDown() override {
    setenv("QUAVLET_WINDIR", oldWindir_.c_str(), 1);
    stdfs::remove_all(root_);
  }

  // The body follows directly on [Application], so "PatchProfile=True" extends that section, while
  // a body starting with a bracketed name opens its own.
  SetupScript Parse(const std::string& body) {
    SetupScript s;
    EXPECT_EQ(ParseSetupScript("[Application]\nSetupAppName=T\n" + body + "\n[End]\n",
                               {root_ + "/windows", root_ + "/windows/system", root_}, s),
              kReadOk);
    return s;
  }

  std::string WinIni() {
    std::string out;
    platform::fs::ReadFile(root_ + "/windows/win.ini", out);
    return out;
  }

  std::string root_, oldWindir_;
  InstallState state_;
};

TEST_F(EditsTest, AssociationsGoToTheExtensionsSection) {
  // The QVL line leaves out the third field and still gives an entry of the same form as ABC's.
  SetupScript s = Parse("[Associate File Extensions]\nABC, PLAYER.EXE, 0\nQVL, QUAVLET1.EXE\n");
  RegisterAssociations(s, state_);
  EXPECT_EQ(WinIni(), "[Extensions]\r\nABC=" + root_ + "/MUSIC/PLAYER.EXE ^.ABC\r\nQVL=" + root_ +
                          "/MUSIC/QUAVLET1.EXE ^.QVL\r\n");
  // The separator is always put in.
  state_.installDir = root_ + "/MUSIC/";
  RegisterAssociations(s, state_);
  EXPECT_EQ(platform::profile::GetProfileString("Extensions", "ABC", "", 256),
            root_ + "/MUSIC//PLAYER.EXE ^.ABC");
  // A destination with a blank, a comma or a parenthesis: the program's
  // path is quoted, and reads back whole.
  for (std::string dir : {"/My Songs/Quavlet Inst", "/a,b", "/Quavlet (2)"}) {
    SCOPED_TRACE(dir);
    state_.installDir = root_ + dir;
    RegisterAssociations(s, state_);
    // Each pass replaces the entry of the one before, so this reads the path for the current
    // `dir`.
    const std::string text = platform::profile::GetProfileString("Extensions", "QVL", "", 256);
    EXPECT_EQ(text, "\"" + root_ + dir + "/QUAVLET1.EXE\" ^.QVL");
    auto association = progman::ReadAssociation(text);
    ASSERT_TRUE(association);
    EXPECT_EQ(association->program, root_ + dir + "/QUAVLET1.EXE");
  }
}

TEST_F(EditsTest, ProfileEntriesWithMacros) {
  SetupScript s = Parse(
      "[Private Profile]\n"
      "Quavlet, Home, @defpath, QUAVLET.INI\n"
      "Quavlet, User, @Name, QUAVLET.INI\n"
      "Quavlet, Org, @ORGANIZATION, QUAVLET.INI\n"
      "Quavlet, Serial, @Serial, QUAVLET.INI\n"
      "Quavlet, Plain, Path=@DefPath, QUAVLET.INI\n"
      "Other, Key, value, OTHER.INI\n");
  WriteProfileEntries(s, state_);
  std::string ini;
  ASSERT_TRUE(platform::fs::ReadFile(root_ + "/MUSIC/QUAVLET.INI", ini));
  // Entries stand in script order. The comma in the organization survives because the script's
  // line is split at commas before the macro is filled in, not after.
  EXPECT_EQ(ini, "[Quavlet]\r\nHome=" + root_ + "/MUSIC\r\nUser=Ada Lovelace\r\n"
                 "Org=Analytical, Ltd.\r\nSerial=" + SetupSerial() + "\r\nPlain=Path=@DefPath\r\n");
  EXPECT_FALSE(SetupSerial().empty());
  EXPECT_EQ(platform::profile::GetPrivateProfileString("Other", "Key", "", 64,
                                                       root_ + "/MUSIC/OTHER.INI"),
            "value");
  // Japanese: no name fields, empty values.
  state_.japanese = true;
  // The state still holds both names; the `japanese` flag alone makes the values empty.
  EXPECT_EQ(ExpandValueMacro("@Name", state_), "");
  EXPECT_EQ(ExpandValueMacro("@Organization", state_), "");
  // A longer word that merely starts with a macro's name is left as it is.
  EXPECT_EQ(ExpandValueMacro("@DefPathX", state_), "@DefPathX");
}

// Neither "no" nor a missing line even creates system.ini. "True" is accepted in mixed case.
TEST_F(EditsTest, SystemIniOnlyWhenAsked) {
  PatchSystemIni(Parse("PatchProfile=no\n"));
  PatchSystemIni(Parse(""));
  EXPECT_FALSE(stdfs::exists(root_ + "/windows/system.ini"));
  PatchSystemIni(Parse("PatchProfile=True\n"));
  std::string ini;
  ASSERT_TRUE(platform::fs::ReadFile(root_ + "/windows/system.ini", ini));
  EXPECT_EQ(ini, "[mciseq.drv]\r\ndisablewarning=true\r\n");
}

TEST_F(EditsTest, ShowDocumentStartsAProgramWithoutAShell) {
  // A Windows program name finds the program beside the installer.
  std::string program = root_ + "/disk/notepad";
  stdfs::create_directories(root_ + "/disk");
  // The program leaves its arguments in a file in its current directory, so one file shows both
  // what it was given and where it ran.
  ASSERT_TRUE(platform::fs::WriteFile(program, "#!/bin/sh\necho \"$@\" > \"$PWD/started.txt\"\n"));
  stdfs::permissions(program, stdfs::perms::owner_all);
  // The first directory does not exist and is passed over; in the second the name matches without
  // its extension and in another case. "cat" is not found in the directory given below, so its
  // bare name comes back for the PATH.
  EXPECT_EQ(FindProgram("NOTEPAD.EXE", {root_ + "/nothing", root_ + "/disk"}), program);
  EXPECT_EQ(FindProgram("cat", {root_ + "/disk"}), "cat");

  state_.programDir = root_ + "/disk";
  // Split at blanks, the arguments are README.TXT, ";$(touch" and "x)". They reach the program as
  // plain text; a shell would have run touch and left a file behind.
  SetupScript s = Parse("ShowDocument=NOTEPAD.EXE README.TXT ;$(touch x)\n");
  // The child inherits this directory, so started.txt appears there.
  ASSERT_EQ(::chdir(state_.installDir.c_str()), 0);
  pid_t pid = StartShowDocument(s, state_);
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  std::string out;
  ASSERT_TRUE(platform::fs::ReadFile(root_ + "/MUSIC/started.txt", out));
  EXPECT_EQ(out, "README.TXT ;$(touch x)\n");
  EXPECT_FALSE(stdfs::exists(root_ + "/MUSIC/x"));
  EXPECT_EQ(StartShowDocument(Parse(""), state_), 0);
  // Leaves the scratch folder before TearDown removes it, so that later tests do not run in a
  // directory that is gone.
  ASSERT_EQ(::chdir("/"), 0);
}

}  // namespace
