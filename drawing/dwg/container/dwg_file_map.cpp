#include "drawing/dwg/container/dwg_file_map.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <type_traits>

#include "drawing/dwg/bits/kept_vector.h"
#include "drawing/dwg/container/container_r2004.h"
#include "drawing/dwg/container/container_r2007.h"
#include "drawing/dwg/reader/field_reader.h"
#include "drawing/dwg/bits/hex_text.h"
#include "drawing/dwg/objects/class_record.h"
#include "drawing/dwg/container/sentinels.h"

namespace vx::drawing::dwg {

void FormatFail(const std::string& what) { throw DwgFormatError(what); }

namespace {

// File header layout (R13 to R2000).
constexpr std::size_t kMagicSize = 6;
constexpr std::size_t kLocatorCountAt = 0x15;
constexpr std::size_t kLocatorsAt = 0x19;
constexpr std::size_t kLocatorRecordSize = 9;
constexpr std::uint32_t kMaxLocators = 16;

enum LocatorNumber : std::uint8_t { kHeaderVariables = 0, kClassesSection = 1, kObjectMap = 2 };


// Object-map pages: a big-endian size (counting itself) of at most this, then the entries.
constexpr std::uint32_t kMaxMapPage = 2040;
constexpr std::uint32_t kEmptyMapPage = 2;
// Bits of the smallest class record (two bit-shorts of 2 bits, three empty texts, a bit, a
// bit-short): fewer remaining bits are padding.
constexpr std::size_t kMinClassBits = 13;

// R2010 and R2013 files of a later maintenance release have a high half of their section sizes.
constexpr std::uint8_t kLastMaintenanceWithoutHighSize = 3;

std::uint32_t ReadLe32(std::span<const std::uint8_t> file, std::size_t at) {
  if (at + 4 > file.size()) FormatFail("file header cut short at " + HexText(at));
  return static_cast<std::uint32_t>(file[at]) | static_cast<std::uint32_t>(file[at + 1]) << 8 |
         static_cast<std::uint32_t>(file[at + 2]) << 16 | static_cast<std::uint32_t>(file[at + 3]) << 24;
}

// A section framed by a begin sentinel, RL size, data and CRC: the bit range of its data. In
// R2010 and R2013 files of a maintenance release above 3, and in all R2018 files, a second RL
// (the high half of the size) follows the first.
struct SectionData {
  std::size_t begin_bit, end_bit;
};

SectionData FramedSection(std::span<const std::uint8_t> bytes, std::size_t at, const Sentinel& sentinel,
                          const char* name, bool high_size) {
  const std::size_t head = kSentinelSize + 4 + (high_size ? 4 : 0);
  if (at > bytes.size() || bytes.size() - at < head)
    FormatFail(std::string(name) + " section at " + HexText(at) + " lies beyond the end of the file");
  if (std::memcmp(bytes.data() + at, sentinel.data(), kSentinelSize) != 0)
    FormatFail(std::string(name) + " section at " + HexText(at) + " does not start with its sentinel");
  std::uint32_t size = ReadLe32(bytes, at + kSentinelSize);
  std::size_t data = at + head;
  if (size > bytes.size() - data)
    FormatFail(std::string(name) + " section at " + HexText(at) + " claims " + std::to_string(size) +
               " bytes, more than the file holds");
  return SectionData{data * 8, (data + size) * 8};
}

std::vector<DwgClass> ReadClasses(std::span<const std::uint8_t> bytes, std::size_t at, Version v, bool high_size,
                                  std::vector<std::string>& warnings) {
  std::vector<DwgClass> classes;
  SectionData s = FramedSection(bytes, at, kClassesBegin, "classes", high_size);
  try {
    FieldReader io(bytes.data(), s.begin_bit, s.end_bit, v);
    ClassesHead head;
    Fields(io, head);
    while (io.DataRemaining() >= kMinClassBits) {
      ClassRecord r;
      Fields(io, r);
      if (r.number == 0 && r.dxf_name.empty()) break;  // padding
      classes.push_back(DwgClass{r.number, std::move(r.dxf_name), r.item_class_id == kClassIsEntity});
    }
  } catch (const DwgFormatError& e) {
    warnings.push_back(std::string("classes section: ") + e.what() + " after " +
                       std::to_string(classes.size()) + " classes");
  }
  return classes;
}

// The object map in bytes [begin, end) of `bytes`; every offset must lie below `limit`.
std::vector<ObjectLocation> ReadObjectMap(std::span<const std::uint8_t> bytes, std::size_t begin, std::size_t end,
                                          std::size_t limit, Version v, std::vector<std::string>& warnings) {
  // An entry takes 2 bytes or more, mostly 3 or 4; the list the read before left serves when
  // it has that room.
  const std::size_t expected = (end - begin) / 3;
  std::vector<ObjectLocation> objects = TakeKeptVector<ObjectLocation>(expected);
  objects.reserve(expected);
  std::size_t at = begin;
  bool ended = false;
  while (at + 2 <= end) {
    std::uint32_t page = static_cast<std::uint32_t>(bytes[at]) << 8 | bytes[at + 1];
    if (page == kEmptyMapPage) {
      ended = true;
      break;
    }
    if (page < kEmptyMapPage || page > kMaxMapPage || at + page + 2 > end)
      FormatFail("object map page at " + HexText(at) + " has an impossible size " + std::to_string(page));
    std::uint16_t stored = static_cast<std::uint16_t>(bytes[at + page] << 8 | bytes[at + page + 1]);
    if (Crc16(bytes.subspan(at, page), kCrcSeed) != stored)
      warnings.push_back("object map page at " + HexText(at) + " fails its CRC check");
    BitReader io(bytes.data(), (at + 2) * 8, (at + page) * 8, v);
    std::uint64_t handle = 0;
    std::int64_t offset = 0;
    while (io.Remaining() >= 16) {
      const std::size_t entry_at = io.Position() / 8;
      try {
        handle += io.UMC();
        offset += io.MC();
      } catch (const DwgFormatError& e) {
        FormatFail("object map page at " + HexText(at) + ": " + e.what() + " in its entry at " + HexText(entry_at) +
                   " (after handle " + HexText(handle) + ")");
      }
      if (offset < 0 || static_cast<std::uint64_t>(offset) >= limit)
        FormatFail("object map page at " + HexText(at) + " places handle " + HexText(handle) +
                   " outside the objects");
      objects.push_back(ObjectLocation{handle, static_cast<std::uint32_t>(offset)});
    }
    at += page + 2;
  }
  if (!ended) warnings.push_back("object map has no closing page");
  auto by_handle = [](const ObjectLocation& a, const ObjectLocation& b) { return a.handle < b.handle; };
  if (!std::is_sorted(objects.begin(), objects.end(), by_handle))
    std::stable_sort(objects.begin(), objects.end(), by_handle);
  // A handle listed twice: the later entry stands (as a later save would have it).
  std::size_t kept = 0;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (kept > 0 && objects[kept - 1].handle == objects[i].handle) objects[kept - 1] = objects[i];
    else objects[kept++] = objects[i];
  }
  objects.resize(kept);
  // A list far larger than its entries gives back what it does not use.
  if (objects.capacity() - objects.size() > objects.size() / 2) objects.shrink_to_fit();
  return objects;
}

// R13 to R2000: the sections where the locators of the file header place them.
void ReadLocatedSections(std::span<const std::uint8_t> file, FileMap& map) {
  std::uint32_t count = ReadLe32(file, kLocatorCountAt);
  if (count > kMaxLocators) FormatFail("file header lists " + std::to_string(count) + " sections");
  if (kLocatorsAt + count * kLocatorRecordSize + 2 > file.size()) FormatFail("file header cut short");
  for (std::uint32_t i = 0; i < count; ++i) {
    std::size_t at = kLocatorsAt + i * kLocatorRecordSize;
    map.locators.push_back(Locator{file[at], ReadLe32(file, at + 1), ReadLe32(file, at + 5)});
  }
  std::size_t crc_at = kLocatorsAt + count * kLocatorRecordSize;
  std::uint16_t stored = static_cast<std::uint16_t>(file[crc_at] | file[crc_at + 1] << 8);
  if (Crc16(file.subspan(0, crc_at), kCrcSeed) != stored)
    map.warnings.push_back("file header fails its CRC check");

  auto find = [&](std::uint8_t number) -> const Locator* {
    for (const Locator& l : map.locators)
      if (l.number == number && l.seeker != 0) return &l;
    return nullptr;
  };
  const Locator* header = find(kHeaderVariables);
  if (!header) FormatFail("file header lists no header variables section");
  SectionData vars = FramedSection(file, header->seeker, kHeaderBegin, "header variables", false);
  map.header_bytes = file;
  map.header_begin_bit = vars.begin_bit;
  map.header_end_bit = vars.end_bit;
  if (const Locator* classes = find(kClassesSection))
    map.classes = ReadClasses(file, classes->seeker, map.version, false, map.warnings);
  const Locator* objects = find(kObjectMap);
  if (!objects) FormatFail("file header lists no object map");
  if (objects->seeker > file.size() || objects->size > file.size() - objects->seeker)
    FormatFail("object map at " + HexText(objects->seeker) + " (" + std::to_string(objects->size) +
               " bytes) lies beyond the end of the file");
  map.object_bytes = file;
  map.objects = ReadObjectMap(file, objects->seeker, std::size_t{objects->seeker} + objects->size, file.size(),
                              map.version, map.warnings);
}

// The R2004 family and R2007: the same sections, decompressed from the container (the two
// containers differ but give sections alike). A page of the objects section that a 2007 file
// has lost beyond repair is read as zeros: the objects in it fail their own checks and are
// skipped, the rest of the drawing is read.
template <class Container>
void ReadContainerSections(Container& container, std::span<const std::uint8_t> file, FileMap& map) {
  const bool high_size = map.version >= Version::R2018 ||
                         (map.version >= Version::R2010 && file[kR2004MaintenanceAt] > kLastMaintenanceWithoutHighSize);
  auto need = [&](const char* name, auto... lost_pages) {
    std::optional<std::vector<std::uint8_t>> bytes = container.Read(name, lost_pages...);
    if (!bytes) FormatFail(std::string("the file has no section ") + name);
    return std::move(*bytes);
  };
  map.header_section = need(kSectionHeader);
  map.header_bytes = map.header_section;
  SectionData vars = FramedSection(map.header_bytes, 0, kHeaderBegin, "header variables", high_size);
  map.header_begin_bit = vars.begin_bit;
  map.header_end_bit = vars.end_bit;
  if (std::optional<std::vector<std::uint8_t>> classes = container.Read(kSectionClasses))
    map.classes = ReadClasses(*classes, 0, map.version, high_size, map.warnings);
  if constexpr (std::is_same_v<Container, R2007Container>) map.objects_section = need(kSectionObjects, LostPages::kZeroAndWarn);
  else map.objects_section = need(kSectionObjects);
  map.object_bytes = map.objects_section;
  std::vector<std::uint8_t> handles = need(kSectionHandles);
  map.objects = ReadObjectMap(handles, 0, handles.size(), map.object_bytes.size(), map.version, map.warnings);
  for (std::string& w : container.Warnings()) map.warnings.push_back(std::move(w));
}

}  // namespace


FileMap::~FileMap() {
  KeepVector(std::move(objects_section));
  KeepVector(std::move(objects));
}

const DwgClass* FileMap::ClassOf(std::uint16_t type) const {
  for (const DwgClass& c : classes)
    if (c.number == type) return &c;
  return nullptr;
}

std::ptrdiff_t FileMap::Find(std::uint64_t handle) const {
  auto it = std::lower_bound(objects.begin(), objects.end(), handle,
                             [](const ObjectLocation& o, std::uint64_t h) { return o.handle < h; });
  if (it == objects.end() || it->handle != handle) return -1;
  return it - objects.begin();
}

Version CheckVersion(std::span<const std::uint8_t> file) {
  if (file.size() < kMagicSize) FormatFail("too short for a DWG file");
  std::string magic(reinterpret_cast<const char*>(file.data()), kMagicSize);
  const VersionInfo* info = FindVersion(magic);
  if (!info && IsNewerVersion(magic))
    FormatFail(magic + ": a DWG version newer than we read (the newest we read is " + std::string(kNewestVersion.magic) +
               ", " + std::string(kNewestVersion.release) + "); save the drawing as DWG 2018 or older, or as DXF");
  if (!info) FormatFail("not a DWG file (it starts with no known version)");
  if (!info->readable)
    FormatFail(std::string(info->magic) + " (" + std::string(info->release) +
               ") files are not read; save the drawing as DWG 2018, 2013, 2010, 2007, 2004 or 2000, or as DXF");
  return *info->readable;
}

FileMap ReadFileMap(std::span<const std::uint8_t> file) {
  FileMap map;
  map.version = CheckVersion(file);
  if (file.size() >= kFileCodePageAt + 2)
    map.code_page = static_cast<std::uint16_t>(file[kFileCodePageAt] | file[kFileCodePageAt + 1] << 8);
  if (map.version == Version::R2007) {
    R2007Container container(file);
    ReadContainerSections(container, file, map);
  } else if (map.version >= Version::R2004) {
    R2004Container container(file);
    ReadContainerSections(container, file, map);
  } else {
    ReadLocatedSections(file, map);
  }
  return map;
}

}  // namespace vx::drawing::dwg
#include "drawing/dwg/container/sentinels.h"
