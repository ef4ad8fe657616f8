#pragma once
// The fixed records of the R2004-family container (AC1018, AC1024, AC1027, AC1032), one field
// list each (le_record.h), for the reader and a writer alike:
//
//   0x00   plain file header (version, codepage, security flags, ...)
//   0x80   file header data, 0x6C bytes XORed with the magic sequence (r2004_magic.h)
//   0x100  pages, each on a 0x20 boundary: data pages (a 0x20-byte header XORed with a mask
//          made from the page's address, then compressed data) and the two system pages, the
//          page map (page number -> size, so address) and the section map (named sections,
//          each a list of pages with their offsets in the decompressed section).
#include <array>
#include <cstdint>

#include "drawing/dwg/bits/bit_codes.h"

namespace vx::drawing::dwg {

// Plain header: the byte offsets of the fields the reader uses.
inline constexpr std::size_t kR2004MaintenanceAt = 0x0B;
inline constexpr std::size_t kR2004CodepageAt = 0x13;
inline constexpr std::size_t kR2004SecurityFlagsAt = 0x18;
inline constexpr std::uint32_t kSecurityEncryptData = 0x1;
inline constexpr std::uint32_t kSecurityEncryptProperties = 0x2;

// The encrypted file header data.
inline constexpr std::size_t kR2004HeaderDataAt = 0x80;
inline constexpr std::size_t kR2004HeaderDataSize = 0x6C;
// Pages start here; the page map address in the header data is counted from it.
inline constexpr std::size_t kR2004PagesStart = 0x100;
inline constexpr std::size_t kR2004PageAlignment = 0x20;
inline constexpr std::array<std::uint8_t, 12> kR2004FileId{'A', 'c', 'F', 's', 's', 'F',
                                                            'c', 'A', 'J', 'M', 'B', 0};

struct R2004HeaderData {
  std::array<std::uint8_t, 12> file_id = kR2004FileId;
  std::uint32_t zero = 0;
  std::uint32_t header_size = kR2004HeaderDataSize;
  std::uint32_t unknown4 = 4;
  std::uint32_t root_tree_node_gap = 0, left_gap = 0, right_gap = 0;
  std::uint32_t unknown1 = 1;
  std::uint32_t last_page_id = 0;
  std::uint64_t last_page_end = 0;
  std::uint64_t second_header_address = 0;
  std::uint32_t gap_amount = 0;
  std::uint32_t page_amount = 0;
  std::uint32_t const20 = 0x20, const80 = 0x80, const40 = 0x40;
  std::uint32_t page_map_id = 0;
  std::uint64_t page_map_address = 0;  // from kR2004PagesStart
  std::uint32_t section_map_id = 0;
  std::uint32_t page_array_size = 0;
  std::uint32_t gap_array_size = 0;
  std::uint32_t crc32 = 0;  // CRC-32 of the 0x6C bytes with this field zero
};
inline constexpr std::size_t kR2004HeaderCrcAt = 0x68;

template <class IO>
void Fields(IO& io, R2004HeaderData& h) {
  io.Bytes(h.file_id);
  io.U32(h.zero), io.U32(h.header_size), io.U32(h.unknown4);
  io.U32(h.root_tree_node_gap), io.U32(h.left_gap), io.U32(h.right_gap), io.U32(h.unknown1);
  io.U32(h.last_page_id), io.U64(h.last_page_end), io.U64(h.second_header_address);
  io.U32(h.gap_amount), io.U32(h.page_amount);
  io.U32(h.const20), io.U32(h.const80), io.U32(h.const40);
  io.U32(h.page_map_id), io.U64(h.page_map_address), io.U32(h.section_map_id);
  io.U32(h.page_array_size), io.U32(h.gap_array_size), io.U32(h.crc32);
}

// A system page (page map or section map): this header, then its compressed data.
inline constexpr std::uint32_t kPageMapType = 0x41630E3B;
inline constexpr std::uint32_t kSectionMapType = 0x4163003B;
inline constexpr std::uint32_t kCompressionStored = 1;
inline constexpr std::uint32_t kCompressionLz77 = 2;
inline constexpr std::size_t kSystemPageHeaderSize = 0x14;
inline constexpr std::size_t kSystemPageChecksumAt = 0x10;

struct SystemPageHeader {
  std::uint32_t type = 0;
  std::uint32_t decompressed_size = 0;
  std::uint32_t compressed_size = 0;
  std::uint32_t compression = kCompressionLz77;
  std::uint32_t checksum = 0;  // over this header (checksum 0) from seed 0, then the data
};

template <class IO>
void Fields(IO& io, SystemPageHeader& h) {
  io.U32(h.type), io.U32(h.decompressed_size), io.U32(h.compressed_size);
  io.U32(h.compression), io.U32(h.checksum);
}

// One entry of the page map: a page number and its size in the file; a negative number is a
// gap, followed by four more words.
struct PageMapEntry {
  std::int32_t number = 0;
  std::uint32_t size = 0;
};

template <class IO>
void Fields(IO& io, PageMapEntry& e) {
  io.I32(e.number), io.U32(e.size);
}

struct PageMapGap {
  std::uint32_t parent = 0, left = 0, right = 0, zero = 0;
};

template <class IO>
void Fields(IO& io, PageMapGap& g) {
  io.U32(g.parent), io.U32(g.left), io.U32(g.right), io.U32(g.zero);
}

// The section map: this header, then per section a description followed by its page records.
inline constexpr std::uint32_t kDefaultMaxPageSize = 0x7400;

struct SectionMapHeader {
  std::uint32_t count = 0;
  std::uint32_t compressed = kCompressionLz77;
  std::uint32_t max_page_size = kDefaultMaxPageSize;
  std::uint32_t encrypted = 0;
  std::uint32_t count_again = 0;
};

template <class IO>
void Fields(IO& io, SectionMapHeader& h) {
  io.U32(h.count), io.U32(h.compressed), io.U32(h.max_page_size), io.U32(h.encrypted);
  io.U32(h.count_again);
}

inline constexpr std::size_t kSectionNameSize = 64;

struct SectionDescription {
  std::uint64_t size = 0;  // decompressed, all pages together
  std::uint32_t page_count = 0;
  std::uint32_t max_page_size = kDefaultMaxPageSize;
  std::uint32_t unknown = 1;
  std::uint32_t compression = kCompressionLz77;
  std::uint32_t id = 0;
  std::uint32_t encrypted = 0;
  std::array<std::uint8_t, kSectionNameSize> name{};  // "AcDb:Header", NUL padded
};

template <class IO>
void Fields(IO& io, SectionDescription& d) {
  io.U64(d.size), io.U32(d.page_count), io.U32(d.max_page_size), io.U32(d.unknown);
  io.U32(d.compression), io.U32(d.id), io.U32(d.encrypted);
  io.Bytes(d.name);
}

struct SectionPageRecord {
  std::uint32_t page_number = 0;
  std::uint32_t compressed_size = 0;
  std::uint64_t start = 0;  // offset of the page's data in the decompressed section
};

template <class IO>
void Fields(IO& io, SectionPageRecord& r) {
  io.U32(r.page_number), io.U32(r.compressed_size), io.U64(r.start);
}

// A data page: this header, XORed word by word with kDataPageMask ^ (the page's address),
// then the compressed data. Checksums: the data's from seed 0; the header's (its checksum
// field 0) seeded with the data's.
inline constexpr std::uint32_t kDataPageType = 0x4163043B;
inline constexpr std::uint32_t kDataPageMask = 0x4164536B;
inline constexpr std::size_t kDataPageHeaderSize = 0x20;

struct DataPageHeader {
  std::uint32_t type = kDataPageType;
  std::uint32_t section_id = 0;
  std::uint32_t compressed_size = 0;
  std::uint32_t page_size = 0;
  std::uint32_t start = 0;  // offset of the page's data in the decompressed section
  std::uint32_t zero = 0;
  std::uint32_t header_checksum = 0;
  std::uint32_t data_checksum = 0;
};

template <class IO>
void Fields(IO& io, DataPageHeader& h) {
  io.U32(h.type), io.U32(h.section_id), io.U32(h.compressed_size), io.U32(h.page_size);
  io.U32(h.start), io.U32(h.zero), io.U32(h.header_checksum), io.U32(h.data_checksum);
}

// XORs a data page header (its 8 words) with the mask of its address: encrypts and decrypts.
inline void MaskDataPageHeader(std::uint8_t* header, std::uint64_t address) {
  const std::uint32_t mask = kDataPageMask ^ static_cast<std::uint32_t>(address);
  for (std::size_t i = 0; i < kDataPageHeaderSize; ++i) header[i] ^= static_cast<std::uint8_t>(mask >> (8 * (i % 4)));
}

// The names of the sections the reader uses, and those the writer adds.
inline constexpr const char* kSectionHeader = "AcDb:Header";
inline constexpr const char* kSectionClasses = "AcDb:Classes";
inline constexpr const char* kSectionHandles = "AcDb:Handles";
inline constexpr const char* kSectionObjects = "AcDb:AcDbObjects";
inline constexpr const char* kSectionAuxHeader = "AcDb:AuxHeader";
inline constexpr const char* kSectionTemplate = "AcDb:Template";
inline constexpr const char* kSectionPreview = "AcDb:Preview";

}  // namespace vx::drawing::dwg
