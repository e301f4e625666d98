#include "platform/process/run_program.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using platform::process::RunAndWait;

TEST(RunAndWaitTest, TellsAMissingProgramFromOneThatFails) {
  struct Case {
    std::vector<std::string> argv;
    bool started;
    int status;
  } cases[] = {
      {{"true"}, true, 0},
      {{"false"}, true, 1},
      {{"sh", "-c", "exit 3"}, true, 3},
      {{"quavlet-no-such-program"}, false, -1},
      {{"/nonexistent/folder/program"}, false, -1},
      {{}, false, -1},
  };
  for (const Case& c : cases) {
    auto result = RunAndWait(c.argv);
    std::string name = c.argv.empty() ? "(nothing)" : c.argv[0];
    EXPECT_EQ(result.started, c.started) << name;
    EXPECT_EQ(result.status, c.status) << name;
    EXPECT_EQ(result.Succeeded(), c.started && c.status == 0) << name;
  }
}

// Each argument reaches the program whole, blanks, quotes and '$' included:
// no shell splits or expands them.
TEST(RunAndWaitTest, PassesEachArgumentAsOneWord) {
  const std::string dir = ::testing::TempDir() + "/run program #1 @ 日本";
  std::filesystem::create_directories(dir);
  const std::string file = dir + "/out $HOME \"q\".txt";
  auto result = RunAndWait({"touch", file});
  EXPECT_TRUE(result.Succeeded());
  EXPECT_TRUE(std::filesystem::exists(file));
  std::filesystem::remove_all(dir);
}

}  // namespace
