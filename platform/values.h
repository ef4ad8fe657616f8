#pragma once
/// \file
/// Values that cross the interfaces of the component: points, vertex lists and the host's
/// arrays of reals, with the "unset" state that the component's rules speak of.
#include <cstdint>
#include <optional>
#include <vector>

namespace vx {

/// A point (x, y, z) in drawing units.
struct Point {
  double x = 0, y = 0, z = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

/// A point value that may never have been set (a step that would have built it failed).
using MaybePoint = std::optional<Point>;

/// A vertex list handed to the add-polyline operation: entries may be unset.
using VertexList = std::vector<MaybePoint>;

/// A host array of 64-bit reals as a host passes it: it may be unallocated, may have a lower
/// bound other than 0 and may have more than one dimension. Reading outside its bounds, or
/// reading by one index from a multi-dimensional array, fails.
struct RealArray {
  std::vector<double> data;  ///< elements in storage order
  std::int32_t lower = 0;    ///< lower bound of the first dimension
  int dimensions = 1;        ///< 0 = not allocated
  std::vector<std::int32_t> extents;  ///< per dimension, for dimensions > 1

  static RealArray Of(std::vector<double> values) { return RealArray{std::move(values), 0, 1, {}}; }
  static RealArray Unallocated() { return RealArray{{}, 0, 0, {}}; }

  /// Highest index of the first dimension; fails when the array is not allocated.
  std::int32_t UBound() const;
  /// Element i of a one-dimensional array; fails outside the bounds or on more dimensions.
  double At(std::int64_t i) const;
};

}  // namespace vx
