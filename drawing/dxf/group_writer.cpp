#include "drawing/dxf/group_writer.h"

#include <charconv>
#include <cmath>

#include "core/error.h"
#include "drawing/dxf/text_codec.h"

namespace vx::drawing::dxf {

namespace {
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kNumberBuffer = 32;
}  // namespace

void GroupWriter::Code(int code) {
  char buffer[kNumberBuffer];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, code);
  auto width = static_cast<std::size_t>(result.ptr - buffer);
  if (width < 3) out_.append(3 - width, ' ');
  out_.append(buffer, width);
  out_ += kLineEnd;
}

void GroupWriter::Raw(int code, std::string_view value) {
  Code(code);
  out_ += value;
  out_ += kLineEnd;
}

void GroupWriter::Text(int code, std::string_view utf8) { Raw(code, EncodeText(utf8, encoding_)); }

void GroupWriter::Int(int code, std::int64_t value) {
  Code(code);
  char buffer[kNumberBuffer];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out_.append(buffer, result.ptr);
  out_ += kLineEnd;
}

void GroupWriter::Real(int code, double value) {
  if (!std::isfinite(value)) Fail("DXF: a coordinate or size is not a finite number");
  Code(code);
  char buffer[kNumberBuffer];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out_.append(buffer, result.ptr);
  out_ += kLineEnd;
}

void GroupWriter::Handle(int code, std::uint64_t handle) {
  Code(code);
  char buffer[kNumberBuffer];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, handle, 16);
  for (char* c = buffer; c != result.ptr; ++c) {
    if (*c >= 'a' && *c <= 'f') *c = static_cast<char>(*c - 32);
  }
  out_.append(buffer, result.ptr);
  out_ += kLineEnd;
}

void GroupWriter::Xyz(int code, const Point& p) {
  Real(code, p.x);
  Real(code + 10, p.y);
  Real(code + 20, p.z);
}

void GroupWriter::Xy(int code, double x, double y) {
  Real(code, x);
  Real(code + 10, y);
}

std::string RealText(double value) {
  char buffer[kNumberBuffer];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace vx::drawing::dxf
