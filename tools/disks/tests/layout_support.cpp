/*
 * Runs programs for the layout tests and reads back the diskettes they leave. ReadListing gives a
 * file's disk number, which less one indexes the vector from DiskFolders, and Expand unpacks the
 * file at that path. Failures come back as values for the caller to check.
 */
#include "tools/disks/tests/layout_support.h"

#include <regex>
#include <sstream>

#include "platform/fs/fs.h"
#include "platform/lz/lz.h"
#include "tools/disks/commands.h"

namespace disks::testing {

namespace fs = platform::fs;

Outcome RunProgram(const std::vector<std::string>& argv) {
  Outcome run;
  std::string error;
  run.status = RunCommand(argv, &run.output, error, true);
  if (run.status < 0) run.output += error;
  return run;
}

std::vector<Row> ReadListing(const std::string& out) {
  std::string listing;
  std::vector<Row> rows;
  if (!fs::ReadFile(out + "/layout.txt", listing)) return rows;
  std::regex row(R"(^disk(\d+)\t([^\t]+)\t\d+\t([^\t]+)$)");
  std::istringstream in(listing);
  std::string line;
  std::smatch m;
  while (std::getline(in, line)) {
    if (std::regex_match(line, m, row)) rows.push_back({std::stoi(m[1]), m[2], m[3]});
  }
  return rows;
}

std::vector<std::string> DiskFolders(const std::string& out) {
  std::vector<std::string> disks;
  // Stops at the first gap: disk3 without disk2 is not seen.
  for (int d = 1; fs::IsDirectory(out + "/disk" + std::to_string(d)); ++d)
    disks.push_back(out + "/disk" + std::to_string(d));
  return disks;
}

std::string Expand(const std::string& path) {
  std::string out = path + ".expanded";
  int in = platform::lz::LZOpenFile(path, platform::lz::OF_READ);
  int to = platform::lz::LZOpenFile(out, platform::lz::OF_CREATE);
  long n = platform::lz::LZCopy(in, to);
  platform::lz::LZClose(in);
  platform::lz::LZClose(to);
  std::string data;
  if (n < 0 || !fs::ReadFile(out, data)) data = "(cannot expand " + path + ")";
  // Removed even on failure, since it lies beside the input and would count as a file of that
  // disk.
  fs::RemoveFile(out);
  return data;
}

}  // namespace disks::testing
