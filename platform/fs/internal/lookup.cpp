#include "platform/fs/internal/lookup.h"

#include <vector>

#include "platform/fs/fs.h"
#include "platform/fs/system.h"
#include "platform/text/ascii.h"

namespace platform::fs::internal {

namespace {

bool Stat(const std::string& path, struct stat& status) { return CurrentSystem().Stat(path.c_str(), &status) == 0; }

// The first name in `dir` (the current directory when empty), in sorted
// order, that equals `name` ignoring ASCII case; empty when none does.
std::string FirstMatchIgnoringCase(const std::string& dir, std::string_view name) {
  std::vector<std::string> names;
  // A listing that fails half way keeps the names read so far.
  (void)CurrentSystem().ListNames(dir.empty() ? "." : dir.c_str(), names);
  // The first in sorted order is the least of those that match.
  const std::string* first = nullptr;
  for (const std::string& candidate : names)
    if (text::EqualsIgnoringAsciiCase(candidate, name) && (first == nullptr || candidate < *first)) first = &candidate;
  return first ? *first : std::string();
}

}  // namespace

Found LookUp(std::string_view path) {
  Found found;
  const std::string written = ToNative(path);
  if (written.empty()) return found;
  if (Stat(written, found.status)) {
    found.path = written;
    found.exists = true;
    return found;
  }
  // Not there as written: the path is built again name by name. Empty
  // names (of doubled slashes) are left out; "." and ".." are names like
  // any other to the system.
  std::string& built = found.path;  // empty so far
  if (IsAbsolute(written)) built.push_back('/');
  std::size_t at = built.size();
  while (at < written.size()) {
    std::size_t end = written.find('/', at);
    if (end == std::string::npos) end = written.size();
    const std::string_view name = std::string_view(written).substr(at, end - at);
    if (!name.empty()) {
      std::string next = PathIn(built, name);
      if (!Stat(next, found.status)) {
        const std::string match = FirstMatchIgnoringCase(built, name);
        if (match.empty() || !Stat(next = PathIn(built, match), found.status)) {
          // Nothing by that name: the rest stays as written.
          built = PathIn(built, std::string_view(written).substr(at));
          return found;
        }
      }
      built = std::move(next);
    }
    at = end + 1;
  }
  if (written.back() != '/') {
    found.exists = true;
    return found;
  }
  // A final slash asks for a folder: what is there is looked at with it.
  built += '/';
  found.exists = Stat(built, found.status);
  return found;
}

Found LookUpAs(std::string_view path, Target target) {
  if (target == Target::kAsFound) return LookUp(path);
  Found found;
  found.path = ToNative(path);
  found.exists = !found.path.empty() && Stat(found.path, found.status);
  return found;
}

}  // namespace platform::fs::internal
