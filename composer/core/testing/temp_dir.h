// A scratch directory for one test, with its own Windows directory and an
// unset locale; removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "platform/fs/fs.h"

namespace composer::core::testing {

class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/composer_core_test.XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir = tmpl;
    windir = dir + "/windows";
    ::setenv("QUAVLET_WINDIR", windir.c_str(), 1);
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::unsetenv("LANG");
  }
  void TearDown() override {
    std::string cmd = "rm -rf '" + dir + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  void WriteFile(const std::string& path, const std::string& data) {
    ASSERT_TRUE(platform::fs::WriteFile(path, data)) << path;
  }
  std::string ReadFile(const std::string& path) {
    std::string out;
    EXPECT_TRUE(platform::fs::ReadFile(path, out)) << path;
    return out;
  }
  void MakeDir(const std::string& path) {
    ASSERT_TRUE(platform::fs::MakeDirectories(path, platform::fs::Target::kAsGiven)) << path;
  }

  std::string dir;
  std::string windir;
};

}  // namespace composer::core::testing
