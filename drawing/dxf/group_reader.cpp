/*
 * Cuts a DXF file held in memory into groups, each a code and its value, from either the text or
 * the binary form. The constructor tells the form from the first bytes, and Next then gives one
 * group a call, returning false at the end and throwing ReadError on malformed input. The code
 * alone decides the value's type, through a table built at compile time; in a binary file that
 * type also decides how many bytes the value takes. Reading only moves forward, and PushBack lets
 * a caller hand a group back to the next call.
 */
#include "drawing/dxf/group_reader.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "core/decimal_text.h"

namespace vx::drawing::dxf {

namespace {

struct CodeRange {
  int first, last;
  ValueType type;
};

// Value types of group codes, as the DXF reference lists them.
constexpr CodeRange kCodeTypes[] = {
    {0, 9, ValueType::kText},         {10, 59, ValueType::kReal},       {60, 79, ValueType::kInteger},
    {90, 99, ValueType::kInteger},    {100, 109, ValueType::kText},     {110, 149, ValueType::kReal},
    {160, 169, ValueType::kInteger},  {170, 179, ValueType::kInteger},  {210, 239, ValueType::kReal},
    {270, 289, ValueType::kInteger},  {290, 299, ValueType::kBoolean},  {300, 309, ValueType::kText},
    {310, 319, ValueType::kBinary},   {320, 369, ValueType::kText},     {370, 389, ValueType::kInteger},
    {390, 399, ValueType::kText},     {400, 409, ValueType::kInteger},  {410, 419, ValueType::kText},
    {420, 429, ValueType::kInteger},  {430, 439, ValueType::kText},     {440, 459, ValueType::kInteger},
    {460, 469, ValueType::kReal},     {470, 481, ValueType::kText},     {999, 1003, ValueType::kText},
    {1004, 1004, ValueType::kBinary}, {1005, 1009, ValueType::kText},   {1010, 1059, ValueType::kReal},
    {1060, 1071, ValueType::kInteger},
};

constexpr int kNoType = -1;

// Must be the last code of the table above: ranges beyond it would never reach TypeTable.
constexpr int kHighestCode = 1071;

// The table above, one entry a code, for the reader's inner loop.
struct TypeTable {
  signed char type[kHighestCode + 1];
  constexpr TypeTable() : type{} {
    for (int code = 0; code <= kHighestCode; ++code) {
      type[code] = kNoType;
      for (const CodeRange& r : kCodeTypes) {
        if (code >= r.first && code <= r.last) type[code] = static_cast<signed char>(r.type);
      }
    }
  }
};
constexpr TypeTable kTypeTable;

// The range check has to come before the indexing, since a text file can give codes up to 9999 and
// a binary one up to 65535.
int TypeIndex(int code) { return code >= 0 && code <= kHighestCode ? kTypeTable.type[code] : kNoType; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// A real value: a decimal number. One that is not finite ("nan", "inf", "1e999") is read as
// what it is; the record that holds it decides (an entity with one is skipped).
bool ParseReal(std::string_view s, double& value) {
  s = Trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  return ReadDecimal(s, value);
}

bool ParseInteger(std::string_view s, std::int64_t& value) {
  s = Trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  auto result = std::from_chars(s.data(), s.data() + s.size(), value);
  // The number must fill the whole text. "1.0" stops at the point, and a value too large for 64
  // bits fails too; both go on to the reading as a real.
  if (result.ec == std::errc() && result.ptr == s.data() + s.size()) return true;
  // Some programs write integers with a fraction ("1.0"): take the whole number.
  double real = 0;
  // Just under 2^63 (about 9.223e18), so the cast below cannot overflow. The test also turns away
  // infinity, which equals its own truncation; a NaN already fails the comparison before it.
  constexpr double kLimit = 9.2e18;
  if (ParseReal(s, real) && real == std::trunc(real) && std::fabs(real) < kLimit) {
    value = static_cast<std::int64_t>(real);
    return true;
  }
  return false;
}

// Takes the lowest byte first whatever the machine's own order: 01 02 gives 0x0201, which is 513.
// The caller checks beforehand that `width` bytes are there; it is at most 8.
std::uint64_t LittleEndian(const char* p, std::size_t width) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < width; ++i) v |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
  return v;
}

// Flipping the sign bit and subtracting it again spreads it upwards: at width 2, 0xFFFF becomes
// 0x7FFF, and 32767 - 32768 is -1. Eight bytes are already full width, and the subtraction could
// overflow there.
std::int64_t SignExtend(std::uint64_t v, std::size_t width) {
  if (width >= 8) return static_cast<std::int64_t>(v);
  std::uint64_t sign = std::uint64_t{1} << (width * 8 - 1);
  return static_cast<std::int64_t>((v ^ sign)) - static_cast<std::int64_t>(sign);
}

}  // namespace

// Only meaningful for codes of integer type. A wrong width would misplace the groups after it, as
// nothing in a binary file marks where a group starts.
std::size_t BinaryIntegerWidth(int code) {
  if ((code >= 90 && code <= 99) || (code >= 420 && code <= 459) || code == 1071) return 4;
  if (code >= 160 && code <= 169) return 8;
  return 2;
}

// A code without a type counts as text, which lets a text file carry codes the table does not
// know; NextBinary refuses them before asking here.
ValueType ValueTypeOf(int code) {
  int t = TypeIndex(code);
  return t == kNoType ? ValueType::kText : static_cast<ValueType>(t);
}

GroupReader::GroupReader(std::string_view bytes) : bytes_(bytes) {
  if (bytes_.substr(0, kBinarySentinel.size()) == kBinarySentinel) {
    binary_ = true;
    pos_ = kBinarySentinel.size();
    // The first group is (0, "SECTION"): one zero byte before the text in R12 files, two in
    // later ones.
    wide_codes_ = !(pos_ + 1 < bytes_.size() && bytes_[pos_] == 0 && bytes_[pos_ + 1] != 0);
  } else if (bytes_.substr(0, 3) == "\xEF\xBB\xBF") {
    pos_ = 3;  // a UTF-8 byte order mark
  }
}

// There is one slot: a second PushBack before the next Next replaces the first. Here() still
// counts the pushed group as read.
void GroupReader::PushBack(const Group& g) {
  pushed_ = true;
  pushed_group_ = g;
}

bool GroupReader::Next(Group& g) {
  if (pushed_) {
    pushed_ = false;
    g = pushed_group_;
    return true;
  }
  return binary_ ? NextBinary(g) : NextAscii(g);
}

std::string GroupReader::Where(std::size_t where) const {
  return (binary_ ? "byte offset " : "line ") + std::to_string(where);
}

std::string GroupReader::Here() const { return binary_ ? Where(pos_) : Where(line_); }

// Takes the rest when the last line has no line feed. At the end it would still give an empty line
// and count it, so callers test pos_ first.
std::string_view GroupReader::Line() {
  std::size_t end = bytes_.find('\n', pos_);
  std::string_view line;
  if (end == std::string_view::npos) {
    line = bytes_.substr(pos_);
    pos_ = bytes_.size();
  } else {
    line = bytes_.substr(pos_, end - pos_);
    pos_ = end + 1;
  }
  ++line_;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

bool GroupReader::NextAscii(Group& g) {
  if (pos_ >= bytes_.size()) return false;
  std::size_t start = pos_;
  std::string_view code_text = Line();
  g.where = line_;
  std::int64_t code = 0;
  std::string_view trimmed = Trim(code_text);
  // A blank code line is accepted only when nothing but filler follows to the end of the file; in
  // the middle it falls through to the error below.
  if (trimmed.empty()) {
    // Blank lines (or an end-of-file mark) at the very end are no group.
    std::size_t rest = start;
    while (rest < bytes_.size() && (bytes_[rest] == '\r' || bytes_[rest] == '\n' || bytes_[rest] == ' ' ||
                                    bytes_[rest] == '\t' || bytes_[rest] == '\x1a' || bytes_[rest] == '\0'))
      ++rest;
    if (rest >= bytes_.size()) return false;
  }
  auto result = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), code);
  if (trimmed.empty() || result.ec != std::errc() || result.ptr != trimmed.data() + trimmed.size() || code < 0 ||
      code > 9999)
    throw ReadError("line " + std::to_string(line_) + ": a group code was expected, found \"" +
                    std::string(code_text.substr(0, 40)) + "\"");
  g.code = static_cast<int>(code);
  // An empty value line is still a value for a text group, but a missing one is an error.
  if (pos_ >= bytes_.size()) throw ReadError("line " + std::to_string(line_) + ": the file ends after group code " + std::to_string(code));
  std::string_view value = Line();
  g.text = value;
  g.real = 0;
  g.integer = 0;
  switch (ValueTypeOf(g.code)) {
    case ValueType::kReal:
      if (!ParseReal(value, g.real))
        throw ReadError("line " + std::to_string(line_) + ": group " + std::to_string(code) +
                        " needs a number, found \"" + std::string(value.substr(0, 40)) + "\"");
      break;
    case ValueType::kInteger:
    case ValueType::kBoolean:
      if (!ParseInteger(value, g.integer))
        throw ReadError("line " + std::to_string(line_) + ": group " + std::to_string(code) +
                        " needs a whole number, found \"" + std::string(value.substr(0, 40)) + "\"");
      break;
    case ValueType::kText:
    case ValueType::kBinary:
      break;
  }
  return true;
}

bool GroupReader::NextBinary(Group& g) {
  if (pos_ >= bytes_.size()) return false;
  g.where = pos_;
  // Has to run before a read of known size. Subtracting pos_ from the size cannot wrap, because
  // pos_ never passes the end.
  auto need = [&](std::size_t n, const char* what) {
    if (bytes_.size() - pos_ < n)
      throw ReadError("byte offset " + std::to_string(g.where) + ": the file ends inside " + what);
  };
  int code = 0;
  if (wide_codes_) {
    need(2, "a group code");
    code = static_cast<int>(LittleEndian(bytes_.data() + pos_, 2));
    pos_ += 2;
  } else {
    code = static_cast<unsigned char>(bytes_[pos_]);
    ++pos_;
    // In the one-byte form 255 announces a two-byte code: FF E9 03 is 1001.
    if (code == 255) {
      need(2, "a group code");
      code = static_cast<int>(LittleEndian(bytes_.data() + pos_, 2));
      pos_ += 2;
    }
  }
  g.code = code;
  g.text = {};
  g.real = 0;
  g.integer = 0;
  // Without a type the value's length is unknown, so the next group could not be found.
  if (TypeIndex(code) == kNoType)
    throw ReadError("byte offset " + std::to_string(g.where) + ": unknown group code " + std::to_string(code));
  switch (ValueTypeOf(code)) {
    case ValueType::kText: {
      std::size_t end = bytes_.find('\0', pos_);
      if (end == std::string_view::npos)
        throw ReadError("byte offset " + std::to_string(g.where) + ": the file ends inside a text of group " +
                        std::to_string(code));
      g.text = bytes_.substr(pos_, end - pos_);
      pos_ = end + 1;
      break;
    }
    case ValueType::kReal: {
      need(8, "a number");
      std::uint64_t bits = LittleEndian(bytes_.data() + pos_, 8);
      std::memcpy(&g.real, &bits, sizeof g.real);
      pos_ += 8;
      break;
    }
    case ValueType::kInteger: {
      std::size_t width = BinaryIntegerWidth(code);
      need(width, "a number");
      g.integer = SignExtend(LittleEndian(bytes_.data() + pos_, width), width);
      pos_ += width;
      break;
    }
    case ValueType::kBoolean:
      need(1, "a number");
      g.integer = static_cast<unsigned char>(bytes_[pos_]);
      ++pos_;
      break;
    case ValueType::kBinary: {
      need(1, "a binary chunk");
      // The length is a single byte, so a chunk holds at most 255 bytes; zero gives an empty text.
      std::size_t length = static_cast<unsigned char>(bytes_[pos_]);
      ++pos_;
      need(length, "a binary chunk");
      g.text = bytes_.substr(pos_, length);
      pos_ += length;
      break;
    }
  }
  return true;
}

}  // namespace vx::drawing::dxf
