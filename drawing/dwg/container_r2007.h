#pragma once
// The container of DWG 2007 (AC1021) files: a plain 0x80-byte head, a file header protected by
// a Reed-Solomon code (with a copy at the end of the file), a page map and a section map in
// system pages (each stored twice), and data pages that hold the named sections
// ("AcDb:Header", "AcDb:Classes", "AcDb:Handles", "AcDb:AcDbObjects", ...).
//
// Every size, offset and page number is checked against the file before it is used. Damaged
// bytes are corrected where the codes allow it (each correction is reported as a warning);
// damage beyond repair in one copy of the file header or a map makes the reader use the other
// copy, and only when both are lost does the read fail. A data page is also checked against
// its checksum after decompression.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vx::drawing::dwg {

// One page of a section: where its bytes go in the section and how the page stores them.
struct R2007SectionPage {
  std::uint64_t offset = 0;      // in the section
  std::int64_t id = 0;           // its page in the page map
  std::uint64_t size = 0;        // decompressed bytes
  std::uint64_t compressed = 0;  // stored bytes (the size when the page is not compressed)
  std::uint32_t checksum = 0;    // over the decompressed bytes
};

// How a section's pages are stored: their bytes and parity spread over interleaved
// codewords, or the bytes first and the parity after them.
enum class R2007Encoding : std::uint8_t { kInterleaved, kDataThenParity };

struct R2007Section {
  std::string name;  // "AcDb:AcDbObjects"
  std::uint64_t size = 0;
  R2007Encoding encoding = R2007Encoding::kInterleaved;
  std::uint64_t encrypted = 0;
  std::vector<R2007SectionPage> pages;
};

// Where a page lies in the file.
struct R2007PageLocation {
  std::uint64_t at = 0, size = 0;
};

struct R2007Container {
  std::uint8_t maintenance = 0;  // maintenance release of the format (0x0B)
  std::uint16_t codepage = 0;    // of the drawing's texts in TV form (0x13)
  std::uint64_t random_seed = 0;  // of the writer's pseudo-random fill
  std::unordered_map<std::int64_t, R2007PageLocation> pages;
  std::vector<R2007Section> sections;
  std::vector<std::string> warnings;  // corrected damage

  const R2007Section* Find(std::string_view name) const;
};

// Reads the file header, page map and section map. Raises DwgFormatError (naming the place)
// when they cannot be trusted.
R2007Container ReadR2007Container(std::span<const std::uint8_t> file);

// What to do with a data page that is damaged beyond repair: fail the read, or leave its part
// of the section zero (so that the objects in it fail their own checks) and warn.
enum class LostPages : std::uint8_t { kFail, kZeroAndWarn };

// The bytes of a section: every page corrected where the code allows, decompressed and checked
// against its checksum. Corrections (and with kZeroAndWarn, lost pages) go to `warnings`.
std::vector<std::uint8_t> ReadR2007Section(std::span<const std::uint8_t> file, const R2007Container& container,
                                           const R2007Section& section, LostPages lost,
                                           std::vector<std::string>& warnings);

// The section names the reader uses.
inline constexpr std::string_view kR2007Header = "AcDb:Header";
inline constexpr std::string_view kR2007Classes = "AcDb:Classes";
inline constexpr std::string_view kR2007Handles = "AcDb:Handles";
inline constexpr std::string_view kR2007Objects = "AcDb:AcDbObjects";

}  // namespace vx::drawing::dwg
