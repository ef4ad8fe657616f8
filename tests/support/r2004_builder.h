#pragma once
// Test and benchmark support: a file of the R2004 family made from decompressed sections, so
// that tests can damage what the container's checks would otherwise catch first (the objects,
// the object map) and benchmarks can make large inputs. The sections go into pages of at most
// 0x7400 bytes compressed by a small greedy LZ77 encoder (three-byte matches found through a
// hash of the last position, offsets below 0x4000), then the section map, the page map and the
// header data with their checksums. It is no writer of drawings: it only packs bytes.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "drawing/dwg/container_r2004.h"
#include "drawing/dwg/crc32.h"
#include "drawing/dwg/le_record.h"
#include "drawing/dwg/page_checksum.h"
#include "drawing/dwg/r2004_magic.h"
#include "drawing/dwg/r2004_records.h"

namespace vx::testing {

namespace r2004_detail {

// A run whose value is `total` in the decoder's long form: 1..255 as one byte, more as a zero,
// zeros adding 0xFF each, and a last non-zero byte.
inline void LongRun(std::vector<std::uint8_t>& out, std::size_t total) {
  if (total < 256) {
    out.push_back(static_cast<std::uint8_t>(total));
    return;
  }
  const std::size_t zeros = (total - 1) / 255;
  out.push_back(0);
  for (std::size_t k = 1; k < zeros; ++k) out.push_back(0);
  out.push_back(static_cast<std::uint8_t>(total - 255 * zeros));
}

// A literal length (n >= 4): 1..15 for 4..18, else a zero and a run of n - 18 above 0x0F.
inline void LiteralLength(std::vector<std::uint8_t>& out, std::size_t n) {
  if (n <= 18) {
    out.push_back(static_cast<std::uint8_t>(n - 3));
    return;
  }
  std::size_t rest = n - 3 - 0x0F;  // what the zero bytes and the last byte add
  const std::size_t zeros = (rest - 1) / 255;
  out.push_back(0);
  for (std::size_t k = 0; k < zeros; ++k) out.push_back(0);
  out.push_back(static_cast<std::uint8_t>(rest - 255 * zeros));
}

}  // namespace r2004_detail

// Compresses `in` (at least 4 bytes) into the LZ77 of the R2004 family.
inline std::vector<std::uint8_t> Lz77Encode(std::span<const std::uint8_t> in) {
  using namespace r2004_detail;
  constexpr std::size_t kWindow = 0x4000, kMinMatch = 3, kHashBits = 14;
  std::vector<std::uint8_t> out;
  out.reserve(in.size() / 2 + 16);
  std::vector<std::int64_t> last(std::size_t{1} << kHashBits, -1);
  auto hash = [&](std::size_t i) {
    const std::uint32_t v = in[i] | in[i + 1] << 8 | in[i + 2] << 16;
    return (v * 2654435761u) >> (32 - kHashBits);
  };
  std::size_t i = std::min<std::size_t>(4, in.size()), literal_from = 0;
  // The opcode of the last copy, whose low two bits take a following run of 1 to 3 literals.
  std::size_t pending_copy = SIZE_MAX;
  auto flush_literals = [&](std::size_t to) {
    std::size_t n = to - literal_from;
    if (n == 0) return;
    if (pending_copy != SIZE_MAX && n <= 3) {
      out[pending_copy] = static_cast<std::uint8_t>(out[pending_copy] | n);
    } else {
      LiteralLength(out, n);
    }
    out.insert(out.end(), in.begin() + static_cast<std::ptrdiff_t>(literal_from), in.begin() + static_cast<std::ptrdiff_t>(to));
    literal_from = to;
  };
  while (i + kMinMatch <= in.size()) {
    const std::uint32_t h = hash(i);
    const std::int64_t cand = last[h];
    last[h] = static_cast<std::int64_t>(i);
    std::size_t len = 0;
    if (cand >= 0 && i - static_cast<std::size_t>(cand) <= kWindow) {
      const auto c = static_cast<std::size_t>(cand);
      while (i + len < in.size() && in[c + len] == in[i + len]) ++len;
    }
    if (len < kMinMatch) {
      ++i;
      continue;
    }
    flush_literals(i);
    const std::size_t offset = i - static_cast<std::size_t>(cand) - 1;
    if (len <= 14 && offset < 0x400) {
      pending_copy = out.size();
      out.push_back(static_cast<std::uint8_t>(((len + 1) << 4) | ((offset & 3) << 2)));
      out.push_back(static_cast<std::uint8_t>(offset >> 2));
    } else {
      if (len <= 33) {
        out.push_back(static_cast<std::uint8_t>(0x20 | (len - 2)));
      } else {
        out.push_back(0x20);
        LongRun(out, len - 0x21);
      }
      pending_copy = out.size();
      out.push_back(static_cast<std::uint8_t>((offset & 0x3F) << 2));
      out.push_back(static_cast<std::uint8_t>(offset >> 6));
    }
    for (std::size_t k = 1; k < len && i + k + kMinMatch <= in.size(); ++k) last[hash(i + k)] = static_cast<std::int64_t>(i + k);
    i += len;
    literal_from = i;
  }
  if (pending_copy == SIZE_MAX) {
    // No copy at all: one literal run.
    out.clear();
    LiteralLength(out, in.size());
    out.insert(out.end(), in.begin(), in.end());
  } else {
    flush_literals(in.size());
  }
  out.push_back(0x11);
  return out;
}

struct NamedSection {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

// The four sections a drawing needs, decompressed from a real file of the family.
inline std::vector<NamedSection> DrawingSectionsOf(std::span<const std::uint8_t> file) {
  using namespace drawing::dwg;
  R2004Container c(file);
  std::vector<NamedSection> out;
  for (const char* name : {kSectionHeader, kSectionClasses, kSectionHandles, kSectionObjects})
    if (auto bytes = c.Read(name)) out.push_back({name, std::move(*bytes)});
  return out;
}

// A file of the given version ("AC1032") holding the sections.
inline std::vector<std::uint8_t> BuildR2004File(const char* magic, std::uint8_t maintenance,
                                                const std::vector<NamedSection>& sections) {
  using namespace drawing::dwg;
  std::vector<std::uint8_t> file(kR2004PagesStart, 0);
  std::memcpy(file.data(), magic, 6);
  file[kR2004MaintenanceAt] = maintenance;
  file[0x0C] = 3;
  constexpr std::uint16_t kCodepageAnsi1252 = 30;
  file[kR2004CodepageAt] = kCodepageAnsi1252;
  file[0x28] = 0x80;
  auto align = [&] {
    while (file.size() % kR2004PageAlignment) file.push_back(kMagicSequence[file.size() % kMagicSequenceSize]);
  };
  auto append = [&](const std::string& s) { file.insert(file.end(), s.begin(), s.end()); };
  struct Page {
    std::int32_t number;
    std::uint32_t size;
  };
  std::vector<Page> pages;
  std::string section_map = RecordBytes(SectionMapHeader{static_cast<std::uint32_t>(sections.size()), kCompressionLz77,
                                                         kDefaultMaxPageSize, 0,
                                                         static_cast<std::uint32_t>(sections.size())});
  std::uint32_t id = 1;
  for (const NamedSection& s : sections) {
    SectionDescription d;
    d.size = s.bytes.size();
    d.id = id++;
    std::memcpy(d.name.data(), s.name.data(), std::min(s.name.size(), d.name.size() - 1));
    std::string records;
    for (std::size_t start = 0; start < s.bytes.size(); start += kDefaultMaxPageSize) {
      const std::size_t at = file.size();
      std::vector<std::uint8_t> data(s.bytes.begin() + static_cast<std::ptrdiff_t>(start),
                                     s.bytes.begin() + static_cast<std::ptrdiff_t>(std::min(s.bytes.size(), start + kDefaultMaxPageSize)));
      while (data.size() < 4) data.push_back(0);
      std::vector<std::uint8_t> packed = Lz77Encode(data);
      DataPageHeader h;
      h.section_id = d.id;
      h.compressed_size = static_cast<std::uint32_t>(packed.size());
      h.page_size = static_cast<std::uint32_t>((packed.size() + kDataPageHeaderSize + 0x1F) & ~std::size_t{0x1F});
      h.start = static_cast<std::uint32_t>(start);
      h.data_checksum = PageChecksum(0, packed);
      std::string head = RecordBytes(h);
      h.header_checksum = PageChecksum(h.data_checksum, std::span(reinterpret_cast<const std::uint8_t*>(head.data()), head.size()));
      head = RecordBytes(h);
      MaskDataPageHeader(reinterpret_cast<std::uint8_t*>(head.data()), at);
      append(head);
      file.insert(file.end(), packed.begin(), packed.end());
      align();
      const auto number = static_cast<std::int32_t>(pages.size() + 1);
      pages.push_back({number, static_cast<std::uint32_t>(file.size() - at)});
      records += RecordBytes(SectionPageRecord{static_cast<std::uint32_t>(number), h.compressed_size, start});
      ++d.page_count;
    }
    section_map += RecordBytes(d) + records;
  }
  auto system_page = [&](std::uint32_t type, const std::string& data) {
    const std::size_t at = file.size();
    std::vector<std::uint8_t> raw(data.begin(), data.end());
    while (raw.size() < 4) raw.push_back(0);
    std::vector<std::uint8_t> packed = Lz77Encode(raw);
    SystemPageHeader h{type, static_cast<std::uint32_t>(data.size()), static_cast<std::uint32_t>(packed.size()),
                       kCompressionLz77, 0};
    std::string head = RecordBytes(h);
    h.checksum = PageChecksum(PageChecksum(0, std::span(reinterpret_cast<const std::uint8_t*>(head.data()), head.size())), packed);
    append(RecordBytes(h));
    file.insert(file.end(), packed.begin(), packed.end());
    align();
    return std::pair{at, static_cast<std::uint32_t>(file.size() - at)};
  };
  const auto section_map_number = static_cast<std::int32_t>(pages.size() + 1);
  pages.push_back({section_map_number, system_page(kSectionMapType, section_map).second});
  const auto page_map_number = static_cast<std::int32_t>(pages.size() + 1);
  std::string page_map;
  for (const Page& p : pages) page_map += RecordBytes(PageMapEntry{p.number, p.size});
  // The page map lists itself: its size is known once it is written, and a page of this size
  // holds it (the reader takes the size from the map and the data from the page's header).
  page_map += RecordBytes(PageMapEntry{page_map_number, 0x100});
  const auto [page_map_at, page_map_size] = system_page(kPageMapType, page_map);
  (void)page_map_size;
  R2004HeaderData hd;
  hd.last_page_id = static_cast<std::uint32_t>(page_map_number);
  hd.last_page_end = file.size();
  hd.page_amount = static_cast<std::uint32_t>(page_map_number);
  hd.page_map_id = static_cast<std::uint32_t>(page_map_number);
  hd.page_map_address = page_map_at - kR2004PagesStart;
  hd.section_map_id = static_cast<std::uint32_t>(section_map_number);
  hd.page_array_size = static_cast<std::uint32_t>(page_map_number);
  std::string data = RecordBytes(hd);
  hd.crc32 = Crc32(std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
  data = RecordBytes(hd);
  std::memcpy(file.data() + kR2004HeaderDataAt, data.data(), data.size());
  XorMagic(std::span(file.data() + kR2004HeaderDataAt, kR2004HeaderDataSize));
  for (std::size_t k = kR2004HeaderDataAt + kR2004HeaderDataSize; k < kR2004PagesStart; ++k) file[k] = kMagicSequence[k];
  return file;
}

}  // namespace vx::testing
