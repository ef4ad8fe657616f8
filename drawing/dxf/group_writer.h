#pragma once
// The group stream of a DXF file. ASCII: every group is a line with its code (right-aligned in
// three columns, as CAD programs write it) and a line with its value; reals in the shortest
// form that reads back to the same double. Binary: the sentinel, then each code in two bytes
// (one byte in R12, 255 and two bytes above 254) and its value as the code's type says
// (texts ending in a zero byte, reals in 8 bytes, integers in 1, 2, 4 or 8 bytes, little
// endian). The groups a version does not have (an R12 file's handles, owners and subclass
// markers) are left out here, so that the records can be written alike for every version.
#include <cstdint>
#include <string>
#include <string_view>

#include "drawing/dxf/dxf_version.h"
#include "drawing/dxf/text_codec.h"
#include "platform/values.h"

namespace vx::drawing::dxf {

class GroupWriter {
 public:
  // Texts are written in `encoding`: the code page of the file, or UTF-8 from R2007 on.
  explicit GroupWriter(std::string& out, const DxfVersionInfo& version = InfoOf(kDefaultDxfVersion),
                       bool binary = false, TextEncoding encoding = CodePageText(1252));

  const DxfVersionInfo& Version() const { return version_; }
  bool R12() const { return !version_.r13_structure; }
  const TextEncoding& Encoding() const { return encoding_; }

  // A value that is already in the file's encoding (names and keywords we make ourselves).
  void Raw(int code, std::string_view value);
  // A text of the document (UTF-8), encoded for the file.
  void Text(int code, std::string_view utf8);
  void Int(int code, std::int64_t value);
  // Raises CadError for a value that is not finite.
  void Real(int code, double value);
  void Handle(int code, std::uint64_t handle);
  // A binary chunk (310-319, 1004): hexadecimal digits in an ASCII file, its length in a byte
  // and the bytes in a binary one (at most 255 bytes).
  void Chunk(int code, std::string_view bytes);
  // A point: x with `code`, y with code + 10, z with code + 20.
  void Xyz(int code, const Point& p);
  void Xy(int code, double x, double y);

  // A text of the document in the file's encoding: its code page with escapes, or UTF-8
  // from R2007 on.
  std::string Encoded(std::string_view utf8) const;

 private:
  bool Lacks(int code) const;
  void Code(int code);
  void LineEnd();
  void Bytes(std::uint64_t value, std::size_t width);
  std::string& out_;
  const DxfVersionInfo& version_;
  bool binary_;
  TextEncoding encoding_;
};

// The shortest decimal form of a finite double that reads back to the same value.
std::string RealText(double value);

}  // namespace vx::drawing::dxf
