#include "drawing/dwg/container/file_sections.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/error.h"

namespace vx::drawing::dwg {
namespace {

// The object map is cut into pages of at most this many bytes, size bytes included.
constexpr std::size_t kMapPageLimit = 2032;

std::uint16_t CrcOf(const std::string& s, std::size_t from, std::size_t to) {
  return Crc16(kCrcSeed, reinterpret_cast<const std::uint8_t*>(s.data()) + from, to - from);
}

std::uint32_t Checked32(std::uint64_t v) {
  if (v > 0xFFFFFFFFu) Fail("DWG writer: the file is too large for R2000");
  return static_cast<std::uint32_t>(v);
}

// Sorts the entries by handle. Our handles are dense (every value up to the next free one is
// used), so they are placed by value in one pass; anything else is sorted.
void SortByHandle(std::vector<MapEntry>& map) {
  const auto by_handle = [](const MapEntry& a, const MapEntry& b) { return a.handle < b.handle; };
  if (std::is_sorted(map.begin(), map.end(), by_handle)) return;
  Handle top = 0;
  for (const MapEntry& e : map) top = std::max(top, e.handle);
  if (top > 2 * static_cast<Handle>(map.size()) + 64) {
    std::sort(map.begin(), map.end(), by_handle);
    return;
  }
  constexpr std::uint64_t kNone = ~std::uint64_t{0};
  std::vector<std::uint64_t> offsets(static_cast<std::size_t>(top) + 1, kNone);
  for (const MapEntry& e : map) {
    if (offsets[static_cast<std::size_t>(e.handle)] != kNone) Fail("DWG writer: a handle is used twice");
    offsets[static_cast<std::size_t>(e.handle)] = e.offset;
  }
  std::size_t n = 0;
  for (std::size_t h = 0; h < offsets.size(); ++h)
    if (offsets[h] != kNone) map[n++] = {h, offsets[h]};
}

// The modular chars of an object map entry: 7 bits a byte, least significant first, bit 7
// set while more bytes follow; the signed form keeps the sign in bit 6 of its last byte.
struct ModularBytes {
  std::uint8_t bytes[24];
  std::size_t size = 0;
  void Umc(std::uint64_t v) {
    for (; v >= 0x80; v >>= 7) bytes[size++] = static_cast<std::uint8_t>((v & 0x7F) | 0x80);
    bytes[size++] = static_cast<std::uint8_t>(v);
  }
  void Mc(std::int64_t v) {
    const bool negative = v < 0;
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    for (; magnitude >= 0x40; magnitude >>= 7) bytes[size++] = static_cast<std::uint8_t>((magnitude & 0x7F) | 0x80);
    bytes[size++] = static_cast<std::uint8_t>(magnitude | (negative ? 0x40 : 0));
  }
};

}  // namespace

void Append(std::string& out, const Sentinel& s) {
  out.append(reinterpret_cast<const char*>(s.data()), s.size());
}

void AppendRs(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

void AppendRl(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::string FileHeader(std::uint32_t preview_offset, const std::array<SectionLocator, kLocatorCount>& loc,
                       std::uint16_t codepage) {
  std::string h = "AC1015";
  h.append(5, '\0');
  h.push_back(static_cast<char>(kMaintenanceRelease));
  h.push_back(1);
  AppendRl(h, preview_offset);
  h.push_back(static_cast<char>(kAppVersion));
  h.push_back(static_cast<char>(kAppMaintenance));
  AppendRs(h, codepage);
  AppendRl(h, kLocatorCount);
  for (std::size_t i = 0; i < loc.size(); ++i) {
    h.push_back(static_cast<char>(i));
    AppendRl(h, loc[i].seeker);
    AppendRl(h, loc[i].size);
  }
  AppendRs(h, CrcOf(h, 0, h.size()));
  Append(h, kFileHeaderEnd);
  return h;
}

std::string AuxHeader(Version version, std::uint32_t handseed, const JulianTime& created,
                      const JulianTime& updated) {
  // The version code this section gives each version (its release, not a beta).
  struct AuxVersion {
    Version version;
    std::uint16_t code;
  };
  static constexpr AuxVersion kAuxVersions[] = {
      {Version::R2000, 23}, {Version::R2004, 25}, {Version::R2007, 27},
      {Version::R2010, 29}, {Version::R2013, 31}, {Version::R2018, 33}};
  std::uint16_t code = 0;
  for (const AuxVersion& a : kAuxVersions)
    if (a.version == version) code = a.code;
  if (code == 0) Fail("DWG writer: no AuxHeader for this version");
  constexpr std::uint16_t kUnknownShorts[6] = {4, 0x565, 0, 0, 2, 1};
  constexpr std::uint32_t kUnknownLongs[5] = {0, 0, 0, 256, 393218};
  constexpr int kR2018ClosingShorts = 3;
  std::string a = "\xFF\x77\x01";
  AppendRs(a, code);
  AppendRs(a, kAppMaintenance);
  AppendRl(a, 1);           // number of saves
  AppendRl(a, 0xFFFFFFFF);  // -1
  AppendRs(a, 1);
  AppendRs(a, 0);
  AppendRl(a, 0);
  for (int i = 0; i < 2; ++i) {
    AppendRs(a, code);
    AppendRs(a, kAppMaintenance);
  }
  for (std::uint16_t v : kUnknownShorts) AppendRs(a, v);
  for (std::uint32_t v : kUnknownLongs) AppendRl(a, v);
  for (const JulianTime* t : {&created, &updated}) {
    AppendRl(a, t->days);
    AppendRl(a, t->ms);
  }
  AppendRl(a, handseed);
  AppendRl(a, 0);  // plot stamp
  AppendRs(a, 0);
  AppendRs(a, 1);  // saves again
  for (int i = 0; i < 3; ++i) AppendRl(a, 0);
  AppendRl(a, 1);  // saves again
  for (int i = 0; i < 4; ++i) AppendRl(a, 0);
  if (version >= Version::R2018)
    for (int i = 0; i < kR2018ClosingShorts; ++i) AppendRs(a, 0);
  return a;
}

std::string FramedSection(const Sentinel& begin, const BitWriter& data, const Sentinel& end, bool high_size) {
  std::string s;
  Append(s, begin);
  const std::size_t size_at = s.size();
  AppendRl(s, Checked32(data.ByteSize()));
  if (high_size) AppendRl(s, 0);
  s.append(reinterpret_cast<const char*>(data.Data().data()), data.ByteSize());
  AppendRs(s, CrcOf(s, size_at, s.size()));
  Append(s, end);
  return s;
}

std::string ObjectMap(std::vector<MapEntry>& map, std::uint64_t objects_start) {
  SortByHandle(map);
  // Made in a buffer large enough for the longest form of every entry and every page frame.
  constexpr std::size_t kPageFrame = 4;  // size and CRC
  const std::size_t most = map.size() * (sizeof ModularBytes::bytes + kPageFrame) + 2 * kPageFrame;
  const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(most);
  std::uint8_t* const out = buffer.get();
  std::size_t at = 0;
  // A page: its size (big-endian, counting itself), the entries, a CRC over both (big-endian).
  std::size_t page = 0;
  auto open_page = [&] {
    page = at;
    at += 2;
  };
  auto close_page = [&] {
    const std::size_t size = at - page;
    out[page] = static_cast<std::uint8_t>(size >> 8);
    out[page + 1] = static_cast<std::uint8_t>(size & 0xFF);
    const std::uint16_t crc = Crc16(kCrcSeed, out + page, size);
    out[at++] = static_cast<std::uint8_t>(crc >> 8);
    out[at++] = static_cast<std::uint8_t>(crc & 0xFF);
  };
  open_page();
  Handle last_handle = 0;
  std::int64_t last_offset = 0;
  for (std::size_t i = 0; i < map.size(); ++i) {
    if (i > 0 && map[i].handle == map[i - 1].handle) Fail("DWG writer: a handle is used twice");
    const auto offset = static_cast<std::int64_t>(Checked32(map[i].offset + objects_start));
    ModularBytes entry;
    entry.Umc(map[i].handle - last_handle);
    entry.Mc(offset - last_offset);
    if (at - page + entry.size > kMapPageLimit) {
      close_page();
      open_page();
      entry = ModularBytes{};
      entry.Umc(map[i].handle);
      entry.Mc(offset);
    }
    std::memcpy(out + at, entry.bytes, sizeof entry.bytes);  // the whole array: a fixed-size copy
    at += entry.size;
    last_handle = map[i].handle;
    last_offset = offset;
  }
  if (at - page > 2) {
    close_page();
    open_page();
  }
  close_page();  // the empty page that ends the map
  return std::string(reinterpret_cast<const char*>(out), at);
}

std::string SecondHeader(std::uint32_t at, const std::array<SectionLocator, kLocatorCount>& loc,
                         const SecondHeaderHandles& handles, std::uint16_t codepage) {
  BitWriter w;
  w.RL(0);  // size, patched below
  w.BL(at);
  w.Bytes("AC1015", 6);
  for (int i = 0; i < 5; ++i) w.RC(0);
  w.RC(kMaintenanceRelease);
  w.RC(1);
  w.BS(static_cast<std::uint16_t>(kAppVersion | (kAppMaintenance << 8)));
  w.RS(codepage);
  w.BS(kLocatorCount);
  for (std::uint8_t i = 0; i < kLocatorCount; ++i) {
    // The free space and template entries stay zero, as CAD programs write them.
    const bool zero = i == kLocFreeSpace || i == kLocTemplate;
    w.RC(i);
    w.BL(zero ? 0 : loc[i].seeker);
    w.BL(zero ? 0 : loc[i].size);
  }
  w.BS(static_cast<std::uint16_t>(handles.handles.size()));
  for (std::size_t i = 0; i < handles.handles.size(); ++i) {
    const Handle h = handles.handles[i];
    std::uint8_t count = 0;
    for (Handle rest = h; rest != 0; rest >>= 8) ++count;
    w.RC(count);
    w.RC(static_cast<std::uint8_t>(i));
    for (int b = count - 1; b >= 0; --b) w.RC(static_cast<std::uint8_t>((h >> (8 * b)) & 0xFF));
  }
  w.Align();
  // The size counts every byte between the sentinels: these, the CRC and the eight bytes
  // after it.
  constexpr std::size_t kCrcAndTail = 2 + kSecondHeaderTail;
  const auto size = static_cast<std::uint32_t>(w.ByteSize() + kCrcAndTail);
  for (int i = 0; i < 4; ++i) w.PatchBits(8 * static_cast<std::uint64_t>(i), (size >> (8 * i)) & 0xFF, 8);
  std::string s;
  Append(s, kSecondHeaderBegin);
  const std::size_t from = s.size();
  s.append(reinterpret_cast<const char*>(w.Data().data()), w.ByteSize());
  AppendRs(s, CrcOf(s, from, s.size()));
  s.append(kSecondHeaderTail, '\0');  // eight bytes of no known meaning follow the CRC
  Append(s, kSecondHeaderEnd);
  return s;
}

std::string TemplateSection(std::uint16_t measurement) {
  std::string t;
  AppendRs(t, 0);
  AppendRs(t, measurement);
  return t;
}

}  // namespace vx::drawing::dwg
