#pragma once
// The ASCII group stream of a DXF file: every group is a line with its code (right-aligned in
// three columns, as CAD programs write it) and a line with its value. Reals are written in
// the shortest form that reads back to the same double.
#include <cstdint>
#include <string>
#include <string_view>

#include "drawing/dxf/text_codec.h"
#include "platform/values.h"

namespace vx::drawing::dxf {

class GroupWriter {
 public:
  // Texts are written in `encoding` (the code page of the file).
  explicit GroupWriter(std::string& out, TextEncoding encoding = CodePageText(1252))
      : out_(out), encoding_(encoding) {}

  const TextEncoding& Encoding() const { return encoding_; }

  // A value that is already in the file's encoding (names and keywords we make ourselves).
  void Raw(int code, std::string_view value);
  // A text of the document (UTF-8), encoded for the file.
  void Text(int code, std::string_view utf8);
  void Int(int code, std::int64_t value);
  // Raises CadError for a value that is not finite.
  void Real(int code, double value);
  void Handle(int code, std::uint64_t handle);
  // A point: x with `code`, y with code + 10, z with code + 20.
  void Xyz(int code, const Point& p);
  void Xy(int code, double x, double y);

 private:
  void Code(int code);
  std::string& out_;
  TextEncoding encoding_;
};

// The shortest decimal form of a finite double that reads back to the same value.
std::string RealText(double value);

}  // namespace vx::drawing::dxf
