#pragma once
// Test support: a hostile file of the R2004 family made from a sound one, every checksum made
// right so that only the sizes lie. Its objects section declares 1 GiB, and the last page of
// that section is moved to the end of the file, where its page map entry claims 0xFFFFFFE0
// bytes: a reader that trusts either claim allocates about a gigabyte for a file of kilobytes.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "drawing/dwg/bits/crc32.h"
#include "drawing/dwg/bits/le_record.h"
#include "drawing/dwg/container/container_r2004.h"
#include "drawing/dwg/container/page_checksum.h"
#include "drawing/dwg/container/r2004_magic.h"

namespace vx::testing {

inline constexpr std::uint64_t kHostileSectionSize = std::uint64_t{1} << 30;
inline constexpr std::uint32_t kHostilePageSize = 0xFFFFFFE0;

namespace hostile_detail {

inline void Append(std::vector<std::uint8_t>& file, const std::string& bytes) { file.insert(file.end(), bytes.begin(), bytes.end()); }

inline std::span<const std::uint8_t> AsBytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

inline void Align(std::vector<std::uint8_t>& file) {
  using namespace drawing::dwg;
  while (file.size() % kR2004PageAlignment) file.push_back(kMagicSequence[file.size() % kMagicSequenceSize]);
}

// A system page of `type` holding `data` as it is (not compressed); returns its size.
inline std::uint32_t StoredSystemPage(std::vector<std::uint8_t>& file, std::uint32_t type, const std::string& data) {
  using namespace drawing::dwg;
  const std::size_t at = file.size();
  SystemPageHeader h{type, static_cast<std::uint32_t>(data.size()), static_cast<std::uint32_t>(data.size()),
                     kCompressionStored, 0};
  h.checksum = PageChecksum(PageChecksum(0, AsBytes(RecordBytes(h))), AsBytes(data));
  Append(file, RecordBytes(h));
  Append(file, data);
  Align(file);
  return static_cast<std::uint32_t>(file.size() - at);
}

inline std::uint32_t StoredPageSize(std::size_t data) {
  using namespace drawing::dwg;
  const std::size_t n = kSystemPageHeaderSize + data;
  return static_cast<std::uint32_t>((n + kR2004PageAlignment - 1) / kR2004PageAlignment * kR2004PageAlignment);
}

}  // namespace hostile_detail

// `sound` is a file our writer made (its maps follow the objects' last page).
inline std::vector<std::uint8_t> HostileR2004File(std::span<const std::uint8_t> sound) {
  using namespace drawing::dwg;
  using namespace hostile_detail;
  R2004Container c(sound);
  const R2004Section* objects = c.Find(kSectionObjects);
  if (!objects || objects->pages.empty()) return {};
  const R2004HeaderData& hd = c.HeaderData();
  const auto last = static_cast<std::int32_t>(objects->pages.back().page_number);
  const auto section_map = static_cast<std::int32_t>(hd.section_map_id);
  const auto page_map = static_cast<std::int32_t>(hd.page_map_id);
  const R2004Page moved = c.Pages().at(last);

  std::string sections = RecordBytes(SectionMapHeader{static_cast<std::uint32_t>(c.Sections().size()), kCompressionLz77,
                                                      kDefaultMaxPageSize, 0,
                                                      static_cast<std::uint32_t>(c.Sections().size())});
  for (const R2004Section& s : c.Sections()) {
    SectionDescription d = s.description;
    if (s.name == kSectionObjects) d.size = kHostileSectionSize;
    sections += RecordBytes(d);
    for (const SectionPageRecord& r : s.pages) sections += RecordBytes(r);
  }

  std::vector<std::uint8_t> file(sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(moved.address));
  std::vector<PageMapEntry> entries;
  for (const auto& [number, page] : c.Pages())
    if (number != last && number != section_map && number != page_map) entries.push_back({number, page.size});
  entries.push_back({section_map, StoredSystemPage(file, kSectionMapType, sections)});
  const std::size_t page_map_at = file.size();
  entries.push_back({page_map, StoredPageSize((entries.size() + 2) * sizeof(std::uint32_t) * 2)});
  entries.push_back({last, kHostilePageSize});
  std::string map;
  for (const PageMapEntry& e : entries) map += RecordBytes(e);
  StoredSystemPage(file, kPageMapType, map);

  // The moved page: its header is masked with its address.
  const std::size_t moved_at = file.size();
  file.insert(file.end(), sound.begin() + static_cast<std::ptrdiff_t>(moved.address),
              sound.begin() + static_cast<std::ptrdiff_t>(moved.address + moved.size));
  MaskDataPageHeader(file.data() + moved_at, moved.address);
  MaskDataPageHeader(file.data() + moved_at, moved_at);

  R2004HeaderData h = hd;
  h.page_map_address = page_map_at - kR2004PagesStart;
  h.last_page_end = file.size();
  h.crc32 = 0;
  h.crc32 = Crc32(AsBytes(RecordBytes(h)));
  const std::string data = RecordBytes(h);
  std::memcpy(file.data() + kR2004HeaderDataAt, data.data(), data.size());
  XorMagic(std::span(file.data() + kR2004HeaderDataAt, kR2004HeaderDataSize));
  return file;
}

}  // namespace vx::testing
