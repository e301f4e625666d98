// Helpers of the layout and install tests: running a program, reading the
// layout listing, expanding a diskette file.
#pragma once

#include <string>
#include <vector>

namespace disks::testing {

struct Outcome {
  int status = -1;
  std::string output;  // standard output and error
};

// Runs a program (no shell) and collects what it prints.
Outcome RunProgram(const std::vector<std::string>& argv);

// One row of layout.txt: where a file lies and what it is installed as
// ("(for setup)" and "(setup script)" for disk 1's own files).
struct Row {
  int disk = 0;
  std::string onDisk, installed;
  bool IsInstalled() const { return !installed.empty() && installed.front() != '('; }
};
// Empty when there is no listing.
std::vector<Row> ReadListing(const std::string& out);

// The disk folders disk1, disk2, ... of a layout.
std::vector<std::string> DiskFolders(const std::string& out);

// A diskette file expanded by the installer's LZ expansion (a text saying
// so when it cannot be).
std::string Expand(const std::string& path);

}  // namespace disks::testing
