#include "setup/app/check_script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "platform/testing/shell.h"

#include "setup/texts/setup_texts.h"

namespace setup {
namespace {

std::string Sample(const char* name) {
  const char* source = std::getenv("QUAVLET_SOURCE_DIR");
  return std::string(source ? source : "../..") + "/data/setup/samples/" + name;
}

TEST(CheckScript, PrintsEveryTableOfBothSamples) {
  SetResourceBase(kEnglishResourceBase);
  for (const char* name : {"SETUPE.INF", "SETUP.INF", "setup-utf8.inf"}) {
    std::ostringstream out;
    EXPECT_EQ(CheckScript(Sample(name), out), 0) << name << out.str();
    std::string text = out.str();
    for (const char* expected :
         {"SpaceNeeded     = 1200 KB", "file \"QUAVLET.GRP\", title \"Quavlet\"",
          "[Disks] 2 of 10", "[Files] 6 of 200", "disk name QUAVLET1.EX_, target QUAVLET1.EXE",
          "directory 1 \"PHRASES\", disk 2 \"Quavlet Disk 2\"",
          "\"Quavlet Help\", program QUAVLET1.HLP (dir entry 0), icon QUAVLET1.EXE index 1",
          "HL_ -> HLP", "file QUAVLET.INI, [Quavlet] User=@Name", ".QVL -> QUAVLET1.EXE"}) {
      EXPECT_NE(text.find(expected), std::string::npos) << name << ": " << expected << "\n"
                                                        << text;
    }
  }
  // The messages are still set to English here: the Japanese title comes from the script, not from
  // the setup texts.
  std::ostringstream japanese;
  CheckScript(Sample("SETUP.INF"), japanese);
  EXPECT_NE(japanese.str().find("Quavlet 作曲プログラム"), std::string::npos);
}

TEST(CheckScript, ReportsTheRejectingLineAndMissingFiles) {
  SetResourceBase(kEnglishResourceBase);
  std::ostringstream out;
  EXPECT_EQ(CheckScript(Sample("BADDIR.INF"), out), 1);
  // The whole output is compared, so a rejected script must print its message and line and no part
  // of a table.
  EXPECT_EQ(out.str(), "Illegal script format detected.\nPhrases, *.MID, 3, 2\n");
  std::ostringstream missing;
  EXPECT_EQ(CheckScript(Sample("NONE.INF"), missing), 2);
  EXPECT_NE(missing.str().find("file cannot be found"), std::string::npos);
}

TEST(CheckScript, APipeIsRefusedAtOnceNamingIt) {
  char folder[] = "/tmp/quavlet-check-XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string pipe = std::string(folder) + "/SETUP.INF";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  // Nobody writes into the pipe: a program that opened it to read would
  // wait there for ever. The watchdog ends such a run (exit status 124).
  const char* bin = std::getenv("QUAVLET_BIN_DIR");
  ASSERT_NE(bin, nullptr);
  const std::string command = "timeout 10 " + platform::testing::ShellQuote(std::string(bin) + "/setup") +
                              " --check-script " + platform::testing::ShellQuote(pipe) + " 2>&1";
  std::string out;
  int status = -1;
  if (std::FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    status = ::pclose(p);
  }
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(WIFEXITED(status)) << out;
  EXPECT_EQ(WEXITSTATUS(status), 2) << out;
  EXPECT_NE(out.find("file cannot be found"), std::string::npos) << out;
  EXPECT_NE(out.find(pipe), std::string::npos) << out;
}

}  // namespace
}  // namespace setup
