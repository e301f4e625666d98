// The outside programs the layout runs: strip, mscompress, ldd.
#pragma once

#include <string>
#include <vector>

namespace disks {

// Runs `argv` (no shell) and waits. With `output`, collects its standard
// output there. Returns the exit status, or -1 when it could not be run
// or was killed (with `error` set).
// With `withErrors`, its standard error goes there as well.
int RunCommand(const std::vector<std::string>& argv, std::string* output, std::string& error,
               bool withErrors = false);

// True when the file begins with the ELF signature.
bool IsElf(const std::string& path);

// The libraries that `ldd` resolves for an ELF file, as (name, resolved
// path) pairs; a library the loader cannot find has an empty path.
struct LinkedLibrary {
  std::string name;
  std::string path;
};
bool LinkedLibraries(const std::string& ldd, const std::string& file,
                     std::vector<LinkedLibrary>& libraries, std::string& error);

// Parses the output of ldd.
std::vector<LinkedLibrary> ParseLddOutput(const std::string& output);

}  // namespace disks
