#pragma once
// The structure of a DWG R13 to R2000 file: its version, section locators, classes and the
// object map (handle -> file offset), each checked against the real size of the file.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "drawing/dwg/bit_reader.h"
#include "drawing/dwg/crc16.h"

namespace vx::drawing::dwg {

struct Locator {
  std::uint8_t number = 0;
  std::uint32_t seeker = 0, size = 0;
};

// A class of the classes section: object types from 500 on are classes.
struct DwgClass {
  std::uint16_t number = 0;
  std::string dxf_name;
  bool is_entity = false;
};

struct ObjectLocation {
  std::uint64_t handle = 0;
  std::uint32_t offset = 0;
};

struct FileMap {
  Version version = Version::R2000;
  std::vector<Locator> locators;
  std::vector<DwgClass> classes;
  std::vector<ObjectLocation> objects;  // sorted by handle, one entry per handle
  std::size_t header_begin_bit = 0, header_end_bit = 0;  // the header variables' data
  std::vector<std::string> warnings;

  // The class of an object type from 500 on; null when the file declares none.
  const DwgClass* ClassOf(std::uint16_t type) const;
  // Position of a handle in `objects`, or -1.
  std::ptrdiff_t Find(std::uint64_t handle) const;
};

// The version of a DWG file from its first six bytes. Raises DwgFormatError with a message
// naming the version when it is one we do not read.
Version CheckVersion(std::span<const std::uint8_t> file);

// Reads the file header, classes and object map. Raises DwgFormatError (with the place) when
// the structure cannot be trusted.
FileMap ReadFileMap(std::span<const std::uint8_t> file);

}  // namespace vx::drawing::dwg
