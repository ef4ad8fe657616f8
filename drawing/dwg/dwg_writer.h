#pragma once
// Writing a document as a DWG R2000 (AC1015) file: file header with its section locators,
// header variables, classes, the objects (tables, dictionaries, layouts, block records and
// the entities), the object map and the second header.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "drawing/model/document.h"

namespace vx::drawing::dwg {

// A file made in memory, in the buffer it was made in: bytes [begin, end) of it.
class EncodedFile {
 public:
  EncodedFile(std::unique_ptr<std::uint8_t[]> buffer, std::size_t begin, std::size_t end)
      : buffer_(std::move(buffer)), begin_(begin), end_(end) {}
  std::string_view View() const {
    return {reinterpret_cast<const char*>(buffer_.get()) + begin_, end_ - begin_};
  }

 private:
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t begin_, end_;
};

// Room kept in front of the objects, which are encoded first, for the sections that precede
// them and are made last (file header, AuxHeader, preview, header variables, classes: about
// 1 KB and the preview's picture, at most 180 x 180 pixels of one byte). Sections that do not
// fit are put together with the objects in a new buffer.
inline constexpr std::size_t kRoomBeforeObjects = 65536;

// The whole file. Raises CadError when the document cannot be written (a value that is not
// finite, a broken pool reference, more objects than the format can address).
EncodedFile EncodeDwg(const Document& doc, std::size_t room = kRoomBeforeObjects);

// The same bytes as one string (a copy of them).
std::string WriteDwg(const Document& doc);

}  // namespace vx::drawing::dwg
