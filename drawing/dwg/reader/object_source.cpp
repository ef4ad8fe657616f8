/*
 * Finds the type of every object in the map once, in the constructor, and opens single objects on
 * demand. The constructor looks only at the head of each frame; size and CRC are checked by Open,
 * each time an object is read. The file map is held by reference and has to outlive the source.
 */
#include "drawing/dwg/reader/object_source.h"

#include <cstdio>

namespace vx::drawing::dwg::reading {

namespace {

// The second range runs from 0x0A to 0x2F and has kDictionary (0x2A) in its middle, which is no
// entity.
bool IsFixedEntity(std::uint16_t t) {
  return (t >= kText && t <= kMinsert) || (t >= kVertex2d && t <= kMLine && t != kDictionary) ||
         t == kOle2Frame || t == kLwPolyline || t == kHatch;
}

}  // namespace

std::string Hex(std::uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(v));
  return buf;
}

ObjectSource::ObjectSource(const FileMap& map)
    : bytes_(map.object_bytes), map_(map), types_(map.objects.size(), 0), taken_(map.objects.size(), false),
      code_page_(&CodePageOfFile(map.code_page)) {
  const bool handle_stream_size = map_.version >= Version::R2010;
  for (std::size_t i = 0; i < map_.objects.size(); ++i) {
    std::uint32_t offset = map_.objects[i].offset;
    try {
      BitReader io(bytes_.data(), static_cast<std::size_t>(offset) * 8, bytes_.size() * 8, map_.version);
      io.MS();
      // From R2010 the handle stream size stands before the type and must be read past to reach
      // it.
      if (handle_stream_size) io.UMC();
      types_[i] = FixedType(io.OT());
    } catch (const DwgFormatError&) {
      // An unreadable head costs only this object its type; positions in types_ still match the
      // map.
      types_[i] = 0;
    }
  }
}

bool ObjectSource::IsEntityType(std::uint16_t type) const {
  if (type < kFirstClass) return IsFixedEntity(type);
  const DwgClass* c = map_.ClassOf(type);
  return c && c->is_entity;
}

std::uint16_t ObjectSource::FixedType(std::uint16_t type) const {
  if (type < kFirstClass) return type;
  const DwgClass* c = map_.ClassOf(type);
  if (!c) return type;
  if (c->dxf_name == "LWPOLYLINE") return kLwPolyline;
  if (c->dxf_name == "HATCH") return kHatch;
  return type;
}

std::string ObjectSource::DxfNameOf(std::uint16_t type) const {
  for (const TypeName& t : kOtherEntityNames)
    if (t.type == type) return t.name;
  if (type >= kDimensionFirst && type <= kDimensionLast) return "DIMENSION";
  if (const DwgClass* c = map_.ClassOf(type)) return c->dxf_name;
  return "UNKNOWN";
}

std::ptrdiff_t ObjectSource::FindNear(std::uint64_t h, std::ptrdiff_t hint) const {
  if (hint >= 0) {
    // With hint 4 position 5 is tried first; a hint of -1 goes straight to the search.
    std::size_t n = static_cast<std::size_t>(hint) + 1;
    if (n < map_.objects.size() && map_.objects[n].handle == h) return static_cast<std::ptrdiff_t>(n);
  }
  return map_.Find(h);
}

FieldReader ObjectSource::Open(std::size_t i) const {
  std::uint32_t offset = map_.objects[i].offset;
  BitReader head(bytes_.data(), static_cast<std::size_t>(offset) * 8, bytes_.size() * 8, map_.version,
                 bytes_.size());
  std::uint32_t size = head.MS();
  const bool handle_stream_size = map_.version >= Version::R2010;
  std::uint64_t handle_bits = handle_stream_size ? head.UMC() : 0;
  std::size_t data_begin = head.Position() / 8;
  // The CRC needs two bytes after the data: with 60 bytes left a size of 58 passes and 59 fails.
  // The first test keeps the subtraction in the second from wrapping around.
  if (size > bytes_.size() - data_begin || bytes_.size() - data_begin - size < 2)
    FormatFail("its size (" + std::to_string(size) + " bytes) reaches beyond the end of the file");
  std::size_t data_end = data_begin + size;
  std::uint16_t stored = static_cast<std::uint16_t>(bytes_[data_end] | bytes_[data_end + 1] << 8);
  // The sum starts at the offset, so it covers the size fields as well as the data.
  if (Crc16(bytes_.subspan(offset, data_end - offset), kCrcSeed) != stored) FormatFail("it fails its CRC check");
  if (!handle_stream_size)
    return FieldReader(bytes_.data(), data_begin * 8, data_end * 8, map_.version, FieldReader::kHandlesFromBitSize,
                       bytes_.size());
  // The handle stream fills the end of the data: 20 bytes with 40 handle bits put its start at bit
  // 120.
  if (handle_bits > std::uint64_t{size} * 8) FormatFail("its handle stream is larger than the object");
  return FieldReader(bytes_.data(), data_begin * 8, data_end * 8, map_.version,
                     data_end * 8 - static_cast<std::size_t>(handle_bits), bytes_.size());
}

}  // namespace vx::drawing::dwg::reading
