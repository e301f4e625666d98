// The list of what every installed file holds once expanded, which the
// diskette tool writes on the first disk and the copy phase checks each
// expanded file against. One line a file, in the format of sha256sum:
//   <64 hexadecimal digits of SHA-256><two blanks><installed path>
// the path relative to the destination with '/' between folders (so
// `sha256sum -c` run in an installed folder checks it too, all but the
// settings file, which the installer writes its entries into afterwards).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

// Its name on the first disk.
inline constexpr std::string_view kExpandedSumsFile = "SHA256.SUM";

struct ExpandedSum {
  std::string path;    // installed path, relative to the destination
  std::string sha256;  // 64 lower-case hexadecimal digits
};

// The file's text for these sums, in their order. Paths that a line cannot
// carry (empty, or holding a line break or a backslash, which sha256sum
// writes escaped) are refused: nullopt.
std::optional<std::string> FormatExpandedSums(const std::vector<ExpandedSum>& sums);

// The installed path a file entry's copy is known by: `dir` (the entry's
// folder, "." for the destination itself, '\' or '/' between folders)
// joined with its target name.
std::string ExpandedSumKey(std::string_view dir, std::string_view targetName);

class ExpandedSums {
 public:
  // Reads the file's text. Lines that are not "<64 hex digits>  <path>" (or
  // " *<path>", sha256sum's binary mark) are skipped; of two lines for one
  // path the first counts. Paths are compared ignoring ASCII case, as the
  // installer compares the names of its script.
  static ExpandedSums Parse(std::string_view text);

  // The digest listed for an installed path (lower-case hex), or nullptr.
  const std::string* Find(std::string_view path) const;
  std::size_t size() const { return byPath_.size(); }

 private:
  std::map<std::string, std::string, std::less<>> byPath_;  // lower-cased path -> digest
};

// The SHA-256 of a file's bytes in lower-case hex; nullopt when it cannot
// be read.
std::optional<std::string> Sha256OfFile(const std::string& path);

}  // namespace setup
