#include "drawing/dwg/container/container_r2004.h"

#include <algorithm>
#include <cstring>

#include "drawing/dwg/bits/bit_reader.h"
#include "drawing/dwg/bits/crc32.h"
#include "drawing/dwg/bits/hex_text.h"
#include "drawing/dwg/bits/kept_vector.h"
#include "drawing/dwg/bits/le_record.h"
#include "drawing/dwg/container/lz77_r2004.h"
#include "drawing/dwg/container/page_checksum.h"
#include "drawing/dwg/container/r2004_magic.h"

namespace vx::drawing::dwg {

namespace {

// A system page never decompresses to more than this (its maps hold a few entries per page).
constexpr std::uint32_t kMaxSystemPageBytes = 16u << 20;
// Nor a data page (0x7400 in every real file).
constexpr std::uint32_t kMaxDataPageBytes = 16u << 20;

std::span<const std::uint8_t> Bytes(std::span<const std::uint8_t> file, std::uint64_t at, std::uint64_t n,
                                    const std::string& what) {
  if (at > file.size() || n > file.size() - at)
    FormatFail(what + " at " + HexText(at) + " (" + std::to_string(n) + " bytes) lies beyond the end of the file");
  return file.subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(n));
}

std::string NameOf(const SectionDescription& d) {
  auto end = std::find(d.name.begin(), d.name.end(), std::uint8_t{0});
  return std::string(d.name.begin(), end);
}

}  // namespace

R2004Container::R2004Container(std::span<const std::uint8_t> file) : file_(file) {
  if (file.size() < kR2004PagesStart) FormatFail("too short for its version's file header");
  std::array<std::uint8_t, kR2004HeaderDataSize> data{};
  std::memcpy(data.data(), file.data() + kR2004HeaderDataAt, data.size());
  XorMagic(data);
  header_ = ReadRecord<R2004HeaderData>(data);
  if (header_.file_id != kR2004FileId) FormatFail("its file header data do not decrypt to the file id");
  std::memset(data.data() + kR2004HeaderCrcAt, 0, 4);
  if (Crc32(data) != header_.crc32) warnings_.push_back("file header data fail their CRC-32 check");
  ReadPageMap();
  ReadSectionMap();
}

const R2004Section* R2004Container::Find(std::string_view name) const {
  for (const R2004Section& s : sections_)
    if (s.name == name) return &s;
  return nullptr;
}

std::vector<std::uint8_t> R2004Container::SystemPage(std::uint64_t address, std::uint32_t type, const char* what) {
  std::span<const std::uint8_t> head = Bytes(file_, address, kSystemPageHeaderSize, what);
  SystemPageHeader h = ReadRecord<SystemPageHeader>(head);
  if (h.type != type) FormatFail(std::string(what) + " at " + HexText(address) + " has the wrong page type");
  std::span<const std::uint8_t> packed =
      Bytes(file_, address + kSystemPageHeaderSize, h.compressed_size, std::string(what) + " data");
  std::array<std::uint8_t, kSystemPageHeaderSize> zeroed{};
  std::memcpy(zeroed.data(), head.data(), zeroed.size());
  std::memset(zeroed.data() + kSystemPageChecksumAt, 0, 4);
  if (PageChecksum(PageChecksum(0, zeroed), packed) != h.checksum)
    warnings_.push_back(std::string(what) + " at " + HexText(address) + " fails its checksum");
  // A map is no larger than its compressed bytes can expand to.
  if (h.decompressed_size > kMaxSystemPageBytes ||
      (h.compression == kCompressionLz77 && h.decompressed_size > std::uint64_t{h.compressed_size} * kLz77MaxExpansion))
    FormatFail(std::string(what) + " at " + HexText(address) + " claims an impossible size " +
               std::to_string(h.decompressed_size));
  std::vector<std::uint8_t> out(h.decompressed_size);
  if (h.compression == kCompressionLz77) {
    if (Lz77Decompress(packed, out) != out.size())
      FormatFail(std::string(what) + " at " + HexText(address) + " decompresses to less than it claims");
  } else if (h.compression == kCompressionStored && packed.size() == out.size()) {
    std::copy(packed.begin(), packed.end(), out.begin());
  } else {
    FormatFail(std::string(what) + " at " + HexText(address) + " has an unknown compression");
  }
  return out;
}

void R2004Container::ReadPageMap() {
  const std::uint64_t at = header_.page_map_address;
  if (at > file_.size()) FormatFail("the page map address " + HexText(at) + " lies beyond the end of the file");
  std::vector<std::uint8_t> map = SystemPage(at + kR2004PagesStart, kPageMapType, "page map");
  LeReader io(map);
  // Every page starts with a header of its own in the file: no more pages than those fit.
  const std::size_t most_pages = file_.size() / kSystemPageHeaderSize;
  std::uint64_t address = kR2004PagesStart;
  while (io.Remaining() >= sizeof(std::uint32_t) * 2) {
    PageMapEntry e;
    Fields(io, e);
    if (e.number < 0) {
      // A gap: its four words may be missing at the very end of the map.
      if (io.Remaining() >= sizeof(std::uint32_t) * 4) {
        PageMapGap gap;
        Fields(io, gap);
      }
    } else if (!pages_.emplace(e.number, R2004Page{address, e.size}).second) {
      FormatFail("the page map lists page " + std::to_string(e.number) + " twice");
    } else if (pages_.size() > most_pages) {
      FormatFail("the page map lists more pages than the file holds");
    }
    // The size of the last pages (the maps themselves) may reach beyond the end of the file:
    // a page's extent is checked when it is read.
    address += e.size;
  }
}

void R2004Container::ReadSectionMap() {
  auto it = pages_.find(static_cast<std::int32_t>(header_.section_map_id));
  if (it == pages_.end()) FormatFail("the page map has no page " + std::to_string(header_.section_map_id) + " for the section map");
  std::vector<std::uint8_t> map = SystemPage(it->second.address, kSectionMapType, "section map");
  LeReader io(map);
  SectionMapHeader h;
  Fields(io, h);
  constexpr std::size_t kDescriptionSize = 0x60, kPageRecordSize = 0x10;
  if (h.count > io.Remaining() / kDescriptionSize)
    FormatFail("the section map lists " + std::to_string(h.count) + " sections, more than it holds");
  for (std::uint32_t i = 0; i < h.count; ++i) {
    R2004Section s;
    Fields(io, s.description);
    s.name = NameOf(s.description);
    if (s.description.page_count > io.Remaining() / kPageRecordSize)
      FormatFail("section " + s.name + " lists more pages than the section map holds");
    s.pages.resize(s.description.page_count);
    for (SectionPageRecord& r : s.pages) Fields(io, r);
    sections_.push_back(std::move(s));
  }
}

std::optional<std::vector<std::uint8_t>> R2004Container::Read(std::string_view name) {
  const R2004Section* s = Find(name);
  if (!s) return std::nullopt;
  const SectionDescription& d = s->description;
  if (d.encrypted == 1) FormatFail("section " + s->name + " is encrypted (the drawing has a password)");
  if (d.size > kMaxSectionBytes)
    FormatFail("section " + s->name + " claims " + std::to_string(d.size) + " bytes, more than any drawing holds");
  if (d.max_page_size == 0 || d.max_page_size > kMaxDataPageBytes)
    FormatFail("section " + s->name + " has an impossible page size " + std::to_string(d.max_page_size));
  std::vector<std::uint32_t> numbers;
  for (const SectionPageRecord& r : s->pages) numbers.push_back(r.page_number);
  std::sort(numbers.begin(), numbers.end());
  if (std::adjacent_find(numbers.begin(), numbers.end()) != numbers.end())
    FormatFail("section " + s->name + " lists a page twice");
  // Every page's header is checked first: the section can hold no more than its pages'
  // compressed bytes, present in the file, expand to. The sizes of the page map and of the
  // section map are claims; the compressed bytes are there.
  std::vector<PageData> pages;
  pages.reserve(s->pages.size());
  // One page of zeros beyond them may be left out of the file (a page of the size every real
  // file uses, whatever the section map claims).
  std::uint64_t extent = std::min(d.max_page_size, kDefaultMaxPageSize);
  for (const SectionPageRecord& r : s->pages) {
    pages.push_back(OpenPage(*s, r));
    extent += pages.back().room;
  }
  const std::uint64_t size = std::min(extent, d.size);
  if (size < d.size)
    warnings_.push_back("section " + s->name + " declares " + std::to_string(d.size) + " bytes, but its pages hold at most " +
                        std::to_string(extent) + "; it is read as " + std::to_string(size) + " bytes");
  // The buffer is taken at once at the most the pages reach, not grown page by page (each
  // growth copying what was read).
  std::uint64_t reach = size;
  for (const PageData& p : pages)
    if (p.record.start < size) reach = std::max<std::uint64_t>(reach, p.record.start + p.room);
  std::vector<std::uint8_t> out = TakeKeptVector<std::uint8_t>(static_cast<std::size_t>(reach));
  out.reserve(static_cast<std::size_t>(reach));
  for (const PageData& p : pages) ReadPage(*s, p, size, out);
  // Pages that hold only zeros are not written: the section is padded with them, as far as
  // its pages can reach.
  out.resize(static_cast<std::size_t>(size));
  return out;
}

R2004Container::PageData R2004Container::OpenPage(const R2004Section& s, const SectionPageRecord& r) {
  PageData p;
  p.record = r;
  p.where = "page " + std::to_string(r.page_number) + " of section " + s.name;
  auto it = pages_.find(static_cast<std::int32_t>(r.page_number));
  if (it == pages_.end() || r.page_number > 0x7FFFFFFF) FormatFail(p.where + " is missing from the page map");
  const R2004Page& page = it->second;
  if (page.size < kDataPageHeaderSize) FormatFail(p.where + " is too small for its header");
  std::span<const std::uint8_t> raw = Bytes(file_, page.address, kDataPageHeaderSize, p.where);
  std::array<std::uint8_t, kDataPageHeaderSize> head{};
  std::memcpy(head.data(), raw.data(), head.size());
  MaskDataPageHeader(head.data(), page.address);
  const DataPageHeader h = ReadRecord<DataPageHeader>(head);
  if (h.type != kDataPageType) FormatFail(p.where + " at " + HexText(page.address) + " is no data page");
  if (h.section_id != s.description.id) FormatFail(p.where + " belongs to another section");
  if (h.compressed_size > page.size - kDataPageHeaderSize)
    FormatFail(p.where + " claims " + std::to_string(h.compressed_size) + " bytes, more than its page holds");
  p.packed = Bytes(file_, page.address + kDataPageHeaderSize, h.compressed_size, p.where + " data");
  const std::uint32_t data_sum = PageChecksum(0, p.packed);
  std::array<std::uint8_t, kDataPageHeaderSize> zeroed = head;
  constexpr std::size_t kHeaderChecksumAt = 0x18;
  std::memset(zeroed.data() + kHeaderChecksumAt, 0, 4);
  if (data_sum != h.data_checksum || PageChecksum(data_sum, zeroed) != h.header_checksum)
    warnings_.push_back(p.where + " fails its checksum");
  // A page decompresses to a whole page at most, and to no more than its bytes can expand to.
  p.room = static_cast<std::size_t>(
      std::min<std::uint64_t>(s.description.max_page_size, std::uint64_t{h.compressed_size} * kLz77MaxExpansion));
  return p;
}

void R2004Container::ReadPage(const R2004Section& s, const PageData& p, std::uint64_t size,
                              std::vector<std::uint8_t>& out) {
  if (p.record.start >= size) FormatFail(p.where + " starts beyond what its section can hold");
  const auto start = static_cast<std::size_t>(p.record.start);
  // A page decompresses to a whole page; the end of the last one is cut off with the section.
  const std::size_t room = p.room;
  if (out.size() < start + room) out.resize(start + room);
  std::span<std::uint8_t> target(out.data() + start, room);
  if (s.description.compression == kCompressionLz77) {
    Lz77Decompress(p.packed, target);
  } else {
    // A stored page may be padded beyond the end of its section.
    std::copy_n(p.packed.begin(), std::min(p.packed.size(), room), target.begin());
  }
}

}  // namespace vx::drawing::dwg
