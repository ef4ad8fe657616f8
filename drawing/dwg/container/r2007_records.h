#pragma once
// The fixed records of the DWG 2007 (AC1021) container, one field list each (le_record.h):
//
//   0x00    plain head (version, codepage, ...), as in the 2004 family
//   0x80    the file header page, 0x400 bytes: three interleaved Reed-Solomon codewords that
//           hold a block (check sequence, CRC and length, then the compressed file header),
//           repeated as often as it fits; check data in its last 0x28 bytes
//   0x480   pages: the page map (page id -> size, so position), data pages, the section map
//           (named sections, each a list of pages with their offsets in the section); both
//           maps are stored twice, and the file header page again at the end of the file
#include <cstddef>
#include <cstdint>

namespace vx::drawing::dwg {

inline constexpr std::size_t kR2007HeadSize = 0x80;
inline constexpr std::size_t kR2007FileHeaderPage = 0x400;
// Pages start here; the page map's offsets in the file header count from it.
inline constexpr std::size_t kR2007PagesStart = kR2007HeadSize + kR2007FileHeaderPage;
inline constexpr std::size_t kR2007FileHeaderCodewords = 3;
inline constexpr std::size_t kR2007FileHeaderCoded = 0x3D8;
// Stored data are padded to a multiple of this before they are coded.
inline constexpr std::uint64_t kR2007CrcBlock = 8;

// The start of the decoded file header block; the compressed file header follows it.
struct R2007HeaderBlock {
  std::uint64_t sequence_crc = 0;  // of the check sequence (key, key turned by its low 5 bits)
  std::uint64_t sequence_key = 0;
  std::uint64_t data_crc = 0;      // of the compressed file header
  std::uint32_t data_length = 0;   // compressed length; as a negative number, stored as it is
  std::uint32_t length2 = 0;
};
inline constexpr std::size_t kR2007HeaderBlockSize = 0x20;

template <class IO>
void Fields(IO& io, R2007HeaderBlock& b) {
  io.U64(b.sequence_crc), io.U64(b.sequence_key), io.U64(b.data_crc), io.U32(b.data_length), io.U32(b.length2);
}

// The file header, decompressed. A system page's "copies" is how often its data are repeated
// in its codewords; map offsets count from kR2007PagesStart.
struct R2007FileHeader {
  std::uint64_t header_size = 0x70, file_size = 0;
  std::uint64_t page_map_crc_compressed = 0, page_map_copies = 0, page_map_crc_seed = 0;
  std::uint64_t page_map2_offset = 0, page_map2_id = 0, page_map_offset = 0, page_map_id = 0;
  std::uint64_t header2_offset = 0;
  std::uint64_t page_map_compressed = 0, page_map_size = 0;
  std::uint64_t page_count = 0, page_max_id = 0;
  std::uint64_t unknown20 = 0x20, unknown40 = 0x40;
  std::uint64_t page_map_crc = 0;
  std::uint64_t unknown_f800 = 0xF800, unknown4 = 4, unknown1 = 1;
  std::uint64_t section_count = 0;  // sections + 1
  std::uint64_t section_map_crc = 0, section_map_compressed = 0;
  std::uint64_t section_map2_id = 0, section_map_id = 0, section_map_size = 0;
  std::uint64_t section_map_crc_compressed = 0, section_map_copies = 0, section_map_crc_seed = 0;
  std::uint64_t stream_version = 0x60100, crc_seed = 0, crc_seed_encoded = 0;
  std::uint64_t random_seed = 0;  // of the writer's pseudo-random fill
  std::uint64_t header_crc = 0;   // CRC-64 of these 0x110 bytes with this field zero
};
inline constexpr std::size_t kR2007FileHeaderSize = 0x110;
inline constexpr std::size_t kR2007FileHeaderCrcAt = 0x108;

template <class IO>
void Fields(IO& io, R2007FileHeader& h) {
  io.U64(h.header_size), io.U64(h.file_size);
  io.U64(h.page_map_crc_compressed), io.U64(h.page_map_copies), io.U64(h.page_map_crc_seed);
  io.U64(h.page_map2_offset), io.U64(h.page_map2_id), io.U64(h.page_map_offset), io.U64(h.page_map_id);
  io.U64(h.header2_offset), io.U64(h.page_map_compressed), io.U64(h.page_map_size);
  io.U64(h.page_count), io.U64(h.page_max_id), io.U64(h.unknown20), io.U64(h.unknown40);
  io.U64(h.page_map_crc), io.U64(h.unknown_f800), io.U64(h.unknown4), io.U64(h.unknown1);
  io.U64(h.section_count), io.U64(h.section_map_crc), io.U64(h.section_map_compressed);
  io.U64(h.section_map2_id), io.U64(h.section_map_id), io.U64(h.section_map_size);
  io.U64(h.section_map_crc_compressed), io.U64(h.section_map_copies), io.U64(h.section_map_crc_seed);
  io.U64(h.stream_version), io.U64(h.crc_seed), io.U64(h.crc_seed_encoded), io.U64(h.random_seed);
  io.U64(h.header_crc);
}

// One entry of the page map: the page's size in the file and its id (negative: free space).
struct R2007PageMapEntry {
  std::uint64_t size = 0, id = 0;
};
inline constexpr std::size_t kR2007PageMapEntrySize = 16;

template <class IO>
void Fields(IO& io, R2007PageMapEntry& e) {
  io.U64(e.size), io.U64(e.id);
}

// A section of the section map: this, its UTF-16 name (name_bytes with the final zero), then
// page_count page records.
inline constexpr std::uint64_t kR2007DataThenParity = 1, kR2007Interleaved = 4;

struct R2007SectionEntry {
  std::uint64_t size = 0, max_page_size = 0, encrypted = 0, hash = 0;
  std::uint64_t name_bytes = 0, unknown = 0, encoding = kR2007Interleaved, page_count = 0;
};
inline constexpr std::size_t kR2007SectionEntrySize = 64;

template <class IO>
void Fields(IO& io, R2007SectionEntry& e) {
  io.U64(e.size), io.U64(e.max_page_size), io.U64(e.encrypted), io.U64(e.hash);
  io.U64(e.name_bytes), io.U64(e.unknown), io.U64(e.encoding), io.U64(e.page_count);
}

struct R2007PageRecord {
  std::uint64_t offset = 0;  // of the page's data in the section
  std::uint64_t size = 0;    // a size of the writer's own (no use to a reader)
  std::uint64_t id = 0;
  std::uint64_t decompressed = 0, compressed = 0;
  std::uint64_t checksum = 0;  // of the decompressed data, from seed 0
  std::uint64_t crc = 0;
};
inline constexpr std::size_t kR2007PageRecordSize = 56;

template <class IO>
void Fields(IO& io, R2007PageRecord& r) {
  io.U64(r.offset), io.U64(r.size), io.U64(r.id), io.U64(r.decompressed), io.U64(r.compressed);
  io.U64(r.checksum), io.U64(r.crc);
}

}  // namespace vx::drawing::dwg
