/*
 * Appends DXF groups to a caller's string, each as a code followed by a value in ASCII or binary
 * form. Text, Xyz and Xy go through Raw and Real; these two, Int, Handle and Chunk ask Lacks
 * before Code writes anything, so a group the version does not have leaves neither code nor value
 * behind. Output is only appended, so groups stand in the order of the calls.
 */
#include "drawing/dxf/group_writer.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "core/error.h"
#include "drawing/dxf/group_reader.h"
#include "drawing/dxf/text_codec.h"

namespace vx::drawing::dxf {

namespace {
constexpr std::string_view kLineEnd = "\r\n";
// Room for the longest results: 24 characters for a shortest-form double, 20 for a 64-bit integer,
// 16 for a hexadecimal handle. That is why no to_chars result is checked for an error.
constexpr std::size_t kNumberBuffer = 32;
constexpr int kWideCodeMark = 255;  // R12 binary: a code above 254 follows in two bytes
constexpr std::size_t kCodeBytes = 2, kRealBytes = 8, kBooleanBytes = 1;
constexpr std::size_t kLongestChunk = 255;  // its length is one byte

struct CodeRange {
  int first, last;
};

// Groups of R13 and later that an R12 file does not have: handles, owners and other
// pointers, subclass markers, lineweights and plot styles, and the viewport's UCS groups.
constexpr CodeRange kGroupsSinceR13[] = {
    {5, 5}, {65, 65}, {100, 102}, {105, 105}, {110, 112}, {146, 146}, {281, 281}, {330, 369}, {370, 370}, {390, 390},
};
}  // namespace

// Keeps references to `out` and `version`, so both must outlive the writer. The sentinel goes in
// here, ahead of any group.
GroupWriter::GroupWriter(std::string& out, const DxfVersionInfo& version, bool binary, TextEncoding encoding)
    : out_(out), version_(version), binary_(binary), encoding_(encoding) {
  if (binary_) out_.append(kBinarySentinel);
}

bool GroupWriter::Lacks(int code) const {
  if (version_.r13_structure) return false;
  for (const CodeRange& r : kGroupsSinceR13)
    if (code >= r.first && code <= r.last) return true;
  return false;
}

// Lowest byte first by shifting, whatever the byte order of the machine: 0x1234 in two bytes gives
// 34 12. Bits above `width` bytes are dropped.
void GroupWriter::Bytes(std::uint64_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) out_ += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void GroupWriter::Code(int code) {
  if (binary_) {
    // In R12 binary, code 10 is the byte 0A, while 1000 becomes FF E8 03. From R13 on, 10 is 0A 00
    // with no mark.
    if (!version_.r13_structure && code < kWideCodeMark) {
      out_ += static_cast<char>(code);
    } else {
      if (!version_.r13_structure) out_ += static_cast<char>(kWideCodeMark);
      Bytes(static_cast<std::uint64_t>(code), kCodeBytes);
    }
    return;
  }
  char buffer[kNumberBuffer];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, code);
  auto width = static_cast<std::size_t>(result.ptr - buffer);
  // Pads only short codes: 0 becomes two spaces and "0", while 1001 keeps its four digits.
  if (width < 3) out_.append(3 - width, ' ');
  out_.append(buffer, width);
  out_ += kLineEnd;
}

void GroupWriter::LineEnd() {
  if (binary_) out_ += '\0';
  else out_ += kLineEnd;
}

// The value goes out unchanged, so it must not hold a line break (ASCII) or a zero byte (binary),
// which would end it early.
void GroupWriter::Raw(int code, std::string_view value) {
  if (Lacks(code)) return;
  Code(code);
  out_ += value;
  LineEnd();
}

std::string GroupWriter::Encoded(std::string_view utf8) const {
  return EncodeText(utf8, encoding_);
}

void GroupWriter::Text(int code, std::string_view utf8) { Raw(code, Encoded(utf8)); }

void GroupWriter::Int(int code, std::int64_t value) {
  if (Lacks(code)) return;
  Code(code);
  if (binary_) {
    const std::size_t width = ValueTypeOf(code) == ValueType::kBoolean ? kBooleanBytes : BinaryIntegerWidth(code);
    Bytes(static_cast<std::uint64_t>(value), width);
    return;
  }
  char buffer[kNumberBuffer];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out_.append(buffer, result.ptr);
  out_ += kLineEnd;
}

void GroupWriter::Real(int code, double value) {
  // Tested before Lacks, so a bad number raises even where the group would be left out.
  if (!std::isfinite(value)) Fail("DXF: a coordinate or size is not a finite number");
  if (Lacks(code)) return;
  Code(code);
  if (binary_) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Bytes(bits, kRealBytes);
    return;
  }
  char buffer[kNumberBuffer];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out_.append(buffer, result.ptr);
  out_ += kLineEnd;
}

void GroupWriter::Handle(int code, std::uint64_t handle) {
  if (Lacks(code)) return;
  Code(code);
  char buffer[kNumberBuffer];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, handle, 16);
  // to_chars writes lower-case digits; 32 is the distance from 'a' to 'A', so 0x2af becomes "2AF".
  // Binary files get this text too, ended by a zero byte.
  for (char* c = buffer; c != result.ptr; ++c) {
    if (*c >= 'a' && *c <= 'f') *c = static_cast<char>(*c - 32);
  }
  out_.append(buffer, result.ptr);
  LineEnd();
}

void GroupWriter::Chunk(int code, std::string_view bytes) {
  if (Lacks(code)) return;
  Code(code);
  if (binary_) {
    if (bytes.size() > kLongestChunk) Fail("DXF: a binary chunk of more than 255 bytes");
    out_ += static_cast<char>(bytes.size());
    out_ += bytes;
    return;
  }
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (char c : bytes) {
    // Unsigned first, as a negative char would index before the digits.
    const auto b = static_cast<unsigned char>(c);
    out_ += kDigits[b >> 4];
    out_ += kDigits[b & 0xF];
  }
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
