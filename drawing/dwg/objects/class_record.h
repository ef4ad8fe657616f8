#pragma once
// The classes section: from R2004 a few fields first (ClassesHead), then the records, which
// follow each other until the section's data ends; the first has number 500. From R2007 the
// names are in the section's string stream.
#include <string>

#include "drawing/dwg/bits/bit_codes.h"

namespace vx::drawing::dwg {

inline constexpr std::uint16_t kClassIsEntity = 0x1F2;
inline constexpr std::uint16_t kClassIsObject = 0x1F3;

struct ClassesHead {
  std::uint16_t max_number = 0;  // R2004+: the highest class number
  std::uint8_t zero1 = 0, zero2 = 0;
  bool one = true;
};

template <class IO>
void Fields(IO& io, ClassesHead& h) {
  if (io.version >= Version::R2007) io.BitSize();
  if (io.version < Version::R2004) return;
  io.BS(h.max_number);
  io.RC(h.zero1);
  io.RC(h.zero2);
  io.B(h.one);
}

struct ClassRecord {
  std::uint16_t number = kFirstClassType;
  std::uint16_t proxy_flags = 0;
  std::string app_name = "ObjectDBX Classes";
  std::string cpp_name;
  std::string dxf_name;
  bool was_zombie = false;
  std::uint16_t item_class_id = kClassIsObject;
  // R2004+.
  std::uint32_t instance_count = 0;
  std::uint32_t dwg_version = 0, maintenance_version = 0;
  std::uint32_t unknown1 = 0, unknown2 = 0;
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
  if (io.version < Version::R2004) return;
  io.BL(c.instance_count);
  io.BL(c.dwg_version);
  io.BL(c.maintenance_version);
  io.BL(c.unknown1);
  io.BL(c.unknown2);
}

}  // namespace vx::drawing::dwg
