#include <limits>
#include <new>

#include "merge/core/file_record.h"

namespace songweld {

bool Block::Allocate(std::int64_t size) {
  bytes_.reset();
  if (size < 0 || size > std::numeric_limits<std::int32_t>::max()) return false;
  // An empty file still gets a block, so that it reads as an empty one.
  auto* p = static_cast<std::uint8_t*>(std::malloc(size == 0 ? 1 : static_cast<std::size_t>(size)));
  if (!p) return false;
  try {
    bytes_ = std::shared_ptr<std::uint8_t>(p, FreeBytes{});
  } catch (const std::bad_alloc&) {
    return false;  // the bytes are freed by the failed constructor
  }
  return true;
}

}  // namespace songweld
