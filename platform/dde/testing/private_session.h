// For tests: a scratch directory holding private XDG runtime, data and
// config directories, set in the environment while it lives (so servers
// and clients of one test meet only each other), removed afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/fs/fs.h"

namespace platform::dde::testing {

class PrivateSession {
 public:
  PrivateSession() {
    char tmpl[] = "/tmp/quavlet-session.XXXXXX";
    if (mkdtemp(tmpl) == nullptr) throw std::runtime_error("no scratch directory");
    root_ = tmpl;
    for (const char* d : {"runtime", "data", "config"}) std::filesystem::create_directories(root_ + "/" + d);
    std::filesystem::permissions(root_ + "/runtime", std::filesystem::perms::owner_all);
    Set("XDG_RUNTIME_DIR", "/runtime");
    Set("XDG_DATA_HOME", "/data");
    Set("XDG_CONFIG_HOME", "/config");
  }
  ~PrivateSession() {
    for (auto& [name, value] : saved_) {
      if (value.empty())
        unsetenv(name.c_str());
      else
        setenv(name.c_str(), value.c_str(), 1);
    }
    std::filesystem::remove_all(root_);
  }
  PrivateSession(const PrivateSession&) = delete;
  PrivateSession& operator=(const PrivateSession&) = delete;

  const std::string& root() const { return root_; }
  std::string path(const std::string& name) const { return root_ + "/" + name; }

  // The directory the programs were built into.
  static std::string BinDirectory() {
    const char* bin = std::getenv("QUAVLET_BIN_DIR");
    return std::filesystem::weakly_canonical(bin ? std::string(bin)
                                                 : platform::fs::ExecutableDirectory() + "/../bin");
  }

 private:
  void Set(const char* name, const char* sub) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? old : "");
    setenv(name, (root_ + sub).c_str(), 1);
  }

  std::string root_;
  std::vector<std::pair<std::string, std::string>> saved_;
};

}  // namespace platform::dde::testing
