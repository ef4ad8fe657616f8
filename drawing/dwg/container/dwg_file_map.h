#pragma once
// The structure of a DWG file: its version, the header variables' data, the classes and the
// object map (handle -> offset), each checked against the real size of what holds it. R13 to
// R2000 files locate their sections through the locators of the file header; the R2004 family
// (AC1018, AC1024, AC1027, AC1032) keeps them compressed in named sections (container_r2004.h).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/code_page_names.h"
#include "drawing/dwg/bits/bit_reader.h"
#include "drawing/dwg/bits/crc16.h"

namespace vx::drawing::dwg {

// Where the file header keeps the drawing's code page number, in every version.
inline constexpr std::size_t kFileCodePageAt = 0x13;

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

// An entry of the object map, packed to 4-byte alignment so that it takes 12 bytes rather than
// 16 (a million objects: 4 MB less while the file is read). Its fields are read and written
// by value only.
#pragma pack(push, 4)
struct ObjectLocation {
  std::uint64_t handle = 0;
  std::uint32_t offset = 0;
};
#pragma pack(pop)
static_assert(sizeof(ObjectLocation) == 12);

struct FileMap {
  Version version = Version::R2000;
  // The drawing's code page as the file header numbers it (core/code_page_names.h); the texts
  // of files before R2007 are in it.
  std::uint16_t code_page = kDwgWesternCodePage;
  std::vector<Locator> locators;  // R13 to R2000
  std::vector<DwgClass> classes;
  std::vector<ObjectLocation> objects;  // sorted by handle, one entry per handle
  // The bytes the object offsets count from (R13 to R2000: the file; R2004 family: the objects
  // section), and those that hold the header variables' data [header_begin_bit, header_end_bit).
  std::span<const std::uint8_t> object_bytes, header_bytes;
  std::size_t header_begin_bit = 0, header_end_bit = 0;
  std::vector<std::string> warnings;
  // The decompressed sections of an R2004-family file, which the spans above point into.
  std::vector<std::uint8_t> objects_section, header_section;

  FileMap() = default;
  // The large lists are left for the next read (kept_vector.h).
  ~FileMap();
  FileMap(FileMap&&) = default;
  FileMap& operator=(FileMap&&) = default;
  FileMap(const FileMap&) = delete;
  FileMap& operator=(const FileMap&) = delete;

  // The class of an object type from 500 on; null when the file declares none.
  const DwgClass* ClassOf(std::uint16_t type) const;
  // Position of a handle in `objects`, or -1.
  std::ptrdiff_t Find(std::uint64_t handle) const;
};

// The version of a DWG file from its first six bytes. Raises DwgFormatError with a message
// naming the version when it is one we do not read.
Version CheckVersion(std::span<const std::uint8_t> file);

// Reads the file header, classes and object map (and for the R2004 family decompresses the
// sections that hold them). Raises DwgFormatError (with the place) when the structure cannot be
// trusted.
FileMap ReadFileMap(std::span<const std::uint8_t> file);

}  // namespace vx::drawing::dwg
