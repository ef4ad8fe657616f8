#pragma once
// One record of the classes section (R13 to R2000): the records follow each other until the
// section's data ends; the first has number 500.
#include <string>

#include "drawing/dwg/bit_codes.h"

namespace vx::drawing::dwg {

inline constexpr std::uint16_t kClassIsEntity = 0x1F2;
inline constexpr std::uint16_t kClassIsObject = 0x1F3;

struct ClassRecord {
  std::uint16_t number = kFirstClassType;
  std::uint16_t proxy_flags = 0;
  std::string app_name = "ObjectDBX Classes";
  std::string cpp_name;
  std::string dxf_name;
  bool was_zombie = false;
  std::uint16_t item_class_id = kClassIsObject;
};

template <class IO>
void Fields(IO& io, ClassRecord& c) {
  io.BS(c.number);
  io.BS(c.proxy_flags);
  io.TV(c.app_name);
  io.TV(c.cpp_name);
  io.TV(c.dxf_name);
  io.B(c.was_zombie);
  io.BS(c.item_class_id);
}

}  // namespace vx::drawing::dwg
