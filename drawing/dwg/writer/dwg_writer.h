#pragma once
// Writing a document as a DWG file: R2000 (AC1015), with its file header and section locators,
// header variables, classes, the objects (tables, dictionaries, layouts, block records and
// the entities), the object map and the second header; or 2004, 2010, 2013 or 2018 (AC1018,
// AC1024, AC1027, AC1032): the same sections in the paged, compressed container of those
// versions, each object through the same field lists in the layout of its version.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/dwg/bits/bit_codes.h"

#include "drawing/model/document.h"

namespace vx::drawing::dwg {

// A file made in memory, in the buffer it was made in: bytes [begin, end) of it.
class EncodedFile {
 public:
  EncodedFile(std::unique_ptr<std::uint8_t[]> buffer, std::size_t begin, std::size_t end)
      : buffer_(std::move(buffer)), begin_(begin), end_(end) {}
  explicit EncodedFile(std::vector<std::uint8_t> bytes)
      : bytes_(std::move(bytes)), begin_(0), end_(bytes_.size()) {}
  std::string_view View() const {
    const std::uint8_t* data = buffer_ ? buffer_.get() : bytes_.data();
    return {reinterpret_cast<const char*>(data) + begin_, end_ - begin_};
  }

 private:
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::vector<std::uint8_t> bytes_;
  std::size_t begin_, end_;
};

// Room kept in front of the objects, which are encoded first, for the sections that precede
// them and are made last (file header, AuxHeader, preview, header variables, classes: about
// 1 KB and the preview's picture, at most 180 x 180 pixels of one byte). Sections that do not
// fit are put together with the objects in a new buffer.
inline constexpr std::size_t kRoomBeforeObjects = 65536;

// The versions written, by the year users name them with; R2000 is the default.
struct WrittenVersion {
  std::string_view year;   // "2018"
  Version version;
  std::string_view magic;  // "AC1032"
};
inline constexpr WrittenVersion kWrittenVersions[] = {
    {"2000", Version::R2000, "AC1015"}, {"2004", Version::R2004, "AC1018"},
    {"2010", Version::R2010, "AC1024"}, {"2013", Version::R2013, "AC1027"},
    {"2018", Version::R2018, "AC1032"},
};
inline constexpr Version kDefaultWrittenVersion = Version::R2000;

// The version of a year ("2018"); nullopt for a year that is not written.
std::optional<Version> WrittenVersionOf(std::string_view year);
// "2000, 2004, 2010, 2013 or 2018", for messages.
std::string WrittenVersionList();

// The whole file. Raises CadError when the document cannot be written (a value that is not
// finite, a broken pool reference, more objects than the format can address) or the version
// is not one of kWrittenVersions.
EncodedFile EncodeDwg(const Document& doc, std::size_t room = kRoomBeforeObjects,
                      Version version = kDefaultWrittenVersion);
inline EncodedFile EncodeDwg(const Document& doc, Version version) {
  return EncodeDwg(doc, kRoomBeforeObjects, version);
}

// The same bytes as one string (a copy of them).
std::string WriteDwg(const Document& doc, Version version = kDefaultWrittenVersion);

}  // namespace vx::drawing::dwg
