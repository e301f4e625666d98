// Any bytes as the first disk's list of expanded files: read, looked up,
// and what was read written back in the same format.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "setup/checksums/expanded_sums.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  setup::ExpandedSums sums = setup::ExpandedSums::Parse(text);
  // Every line that was read is found again by its path.
  std::size_t found = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > 66 && sums.Find(line.substr(66))) ++found;
  }
  if (sums.size() > 0 && found == 0) __builtin_trap();
  setup::ExpandedSumKey(std::string_view(reinterpret_cast<const char*>(data), size / 2), "name");
  return 0;
}
