#pragma once
// Writing the container of R2004-family files (AC1018, AC1024, AC1027, AC1032), the inverse
// of container_r2004.h: the plain file header, the encrypted header data at 0x80, one data
// page per 0x7400 bytes of each section (LZ77-compressed, or stored as CAD programs store the
// preview and the small informational sections), each with its masked header and checksums,
// then the section map and the page map as system pages.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/code_page_names.h"
#include "drawing/dwg/container/r2004_records.h"

namespace vx::drawing::dwg {

inline constexpr std::size_t kFirstSectionData = kR2004PagesStart + kDataPageHeaderSize;

struct SectionToWrite {
  std::string_view name;                // "AcDb:Header"
  std::span<const std::uint8_t> bytes;  // decompressed
  bool compressed = true;
  std::uint32_t id = 0;  // its number in the section map; 0: the next after the last given
};

struct ContainerHeader {
  std::string_view magic;           // "AC1032"
  std::uint8_t maintenance = 0;     // the byte at 0x0B
  std::uint8_t app_version = 0x21;  // version and maintenance of the program that saved it
  std::uint8_t app_maintenance = 0;
  std::uint16_t codepage = kDwgWesternCodePage;  // the drawing's code page as DWG files number it
  // The sections whose page addresses the plain header repeats (the preview, the summary
  // information, the application information): empty names are none.
  std::string_view preview_section, summary_section, app_info_section;
};

// The whole file, its pages in the order of `sections`. The first section's data start at
// kFirstSectionData (the address a stored section that names file addresses, the preview,
// is made for).
std::vector<std::uint8_t> WriteR2004Container(const ContainerHeader& header,
                                              std::span<const SectionToWrite> sections);

}  // namespace vx::drawing::dwg
