/*
 * Answers bound and element queries on a host array, mapping its own lower bound to storage
 * offsets.
 */
#include "platform/values.h"

#include "core/error.h"

namespace vx {

std::int32_t RealArray::UBound() const {
  if (dimensions == 0) Fail(kOutOfRange);
  std::int64_t first_extent =
      dimensions == 1 ? static_cast<std::int64_t>(data.size()) : (extents.empty() ? 0 : extents[0]);
  // An empty one-dimensional array with lower 0 gives -1.
  return static_cast<std::int32_t>(lower + first_extent - 1);
}

double RealArray::At(std::int64_t i) const {
  if (dimensions != 1) Fail(kOutOfRange);
  // With lower 1, index 1 reads data[0].
  std::int64_t offset = i - lower;
  if (offset < 0 || offset >= static_cast<std::int64_t>(data.size())) Fail(kOutOfRange);
  return data[static_cast<std::size_t>(offset)];
}

}  // namespace vx
