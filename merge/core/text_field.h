// Fixed-width text fields: values longer than their field are cut to it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace songweld {

// The first `width` bytes of `text`. When the text is UTF-8, the cut backs
// off to the start of a character, so no character is split in two.
std::string FitToWidth(std::string_view text, std::size_t width);

// The last `width` bytes of `text`. When the text is UTF-8, the cut moves
// forward to the start of a character, so no character is split in two.
std::string LastBytes(std::string_view text, std::size_t width);

}  // namespace songweld
