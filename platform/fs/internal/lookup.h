// Inside platform/fs only: finding what a path names, matching names
// ignoring case where the exact spelling does not exist.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "platform/fs/fs.h"

namespace platform::fs::internal {

// What a path names, as LookUp found it.
struct Found {
  // The path with '/' between its names, each in its spelling on disk;
  // from the first name that exists in no spelling on, the rest as written.
  std::string path;
  // Whether something is there; then `status` says what.
  bool exists = false;
  struct stat status {};
};

// Looks a path up, and resolves it when it does not exist as written:
// then each name is taken as written where that exists, else as the first
// name of its folder (in sorted order) that equals it ignoring ASCII case.
// The path as written costs one look-up of the system when it exists, and
// every name on the way is looked up once otherwise.
Found LookUp(std::string_view path);

// What a write to `path` means: as a read finds it (LookUp), or exactly
// the name given (with '/' between its names).
Found LookUpAs(std::string_view path, Target target);

}  // namespace platform::fs::internal
