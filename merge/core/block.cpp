#include <limits>

#include "merge/core/file_record.h"

namespace songweld {

bool Block::Allocate(std::int64_t size) {
  bytes_.reset();
  if (size < 0 || size > std::numeric_limits<std::int32_t>::max()) return false;
  // An empty file still gets a block, so that it reads as an empty one.
  void* p = std::malloc(size == 0 ? 1 : static_cast<std::size_t>(size));
  bytes_.reset(static_cast<std::uint8_t*>(p));
  return p != nullptr;
}

}  // namespace songweld
