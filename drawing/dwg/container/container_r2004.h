#pragma once
// Reading the container of R2004-family files (AC1018, AC1024, AC1027, AC1032): the
// encrypted file header data, the page map and the section map, then any named section as
// its decompressed bytes (its pages checked and joined). Every address, size, page number and
// offset is checked against the file before it is used; a damaged structure raises a
// DwgFormatError naming what and where, a page whose checksum fails gives a warning.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/dwg/container/r2004_records.h"

namespace vx::drawing::dwg {

// No section is decompressed to more than this (a sane ceiling above any real drawing's).
inline constexpr std::uint64_t kMaxSectionBytes = std::uint64_t{1} << 30;

struct R2004Section {
  std::string name;
  SectionDescription description;
  std::vector<SectionPageRecord> pages;
};

struct R2004Page {
  std::uint64_t address = 0;
  std::uint32_t size = 0;
};

class R2004Container {
 public:
  // Reads the header data, page map and section map of `file` (which must outlive this).
  explicit R2004Container(std::span<const std::uint8_t> file);
  // A temporary file buffer would be gone before the sections are read.
  explicit R2004Container(std::vector<std::uint8_t>&&) = delete;

  const R2004HeaderData& HeaderData() const { return header_; }
  const std::vector<R2004Section>& Sections() const { return sections_; }
  const std::map<std::int32_t, R2004Page>& Pages() const { return pages_; }
  const R2004Section* Find(std::string_view name) const;

  // The decompressed bytes of a section; nullopt when the file has no section of that name.
  std::optional<std::vector<std::uint8_t>> Read(std::string_view name);

  // Checksum failures and other doubts that did not stop the reading.
  std::vector<std::string>& Warnings() { return warnings_; }

 private:
  std::vector<std::uint8_t> SystemPage(std::uint64_t address, std::uint32_t type, const char* what);
  void ReadPageMap();
  void ReadSectionMap();
  // A data page of a section, its header checked: where its compressed bytes lie and how
  // much they can fill.
  struct PageData {
    SectionPageRecord record;
    std::string where;  // "page 7 of section AcDb:AcDbObjects", for messages
    std::span<const std::uint8_t> packed;
    std::size_t room = 0;
  };
  PageData OpenPage(const R2004Section& s, const SectionPageRecord& r);
  void ReadPage(const R2004Section& s, const PageData& p, std::uint64_t size, std::vector<std::uint8_t>& out);

  std::span<const std::uint8_t> file_;
  R2004HeaderData header_;
  std::map<std::int32_t, R2004Page> pages_;
  std::vector<R2004Section> sections_;
  std::vector<std::string> warnings_;
};

}  // namespace vx::drawing::dwg
