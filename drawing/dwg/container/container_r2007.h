#pragma once
// Reading the container of DWG 2007 (AC1021) files (layout in r2007_records.h): the file
// header, the page map and the section map, then any named section as its decompressed bytes.
//
// Every size, offset and page id is checked against the file before it is used. Damaged bytes
// are corrected where the Reed-Solomon codes allow it, each correction reported as a warning.
// When one copy of the file header or of a map is damaged beyond repair the other copy is read
// (with a warning); only when both are lost does the read fail, naming both places. A data
// page is also checked against its checksum after decompression.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/dwg/container/r2007_records.h"

namespace vx::drawing::dwg {

struct R2007Section {
  std::string name;  // "AcDb:AcDbObjects"
  R2007SectionEntry entry;
  std::vector<R2007PageRecord> pages;
};

// Where a page lies in the file.
struct R2007Page {
  std::uint64_t address = 0, size = 0;
};

// What to do with a data page that is damaged beyond repair: fail the read, or leave its part
// of the section zero (so that the objects in it fail their own checks) and warn.
enum class LostPages : std::uint8_t { kFail, kZeroAndWarn };

class R2007Container {
 public:
  // Reads the file header, page map and section map of `file` (which must outlive this).
  explicit R2007Container(std::span<const std::uint8_t> file);

  const R2007FileHeader& FileHeader() const { return header_; }
  const std::vector<R2007Section>& Sections() const { return sections_; }
  const std::map<std::int64_t, R2007Page>& Pages() const { return pages_; }
  const R2007Section* Find(std::string_view name) const;

  // The decompressed bytes of a section; nullopt when the file has no section of that name.
  std::optional<std::vector<std::uint8_t>> Read(std::string_view name, LostPages lost = LostPages::kFail);

  // Corrected damage and copies read in place of lost ones.
  std::vector<std::string>& Warnings() { return warnings_; }

 private:
  R2007FileHeader FileHeaderAt(std::size_t at);
  std::vector<std::uint8_t> SystemPage(std::uint64_t address, std::uint64_t compressed, std::uint64_t size,
                                       std::uint64_t copies, const std::string& what);
  template <class Parse>
  void EitherCopy(const std::string& what, std::optional<std::uint64_t> first, std::optional<std::uint64_t> second,
                  std::uint64_t compressed, std::uint64_t size, std::uint64_t copies, Parse&& parse);
  void ReadFileHeader();
  void ReadPageMap();
  void ReadSectionMap();
  std::optional<std::uint64_t> AddressOf(std::uint64_t id) const;

  std::span<const std::uint8_t> file_;
  R2007FileHeader header_;
  std::map<std::int64_t, R2007Page> pages_;
  std::vector<R2007Section> sections_;
  std::vector<std::string> warnings_;
};

}  // namespace vx::drawing::dwg
