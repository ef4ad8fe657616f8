#pragma once
// The group stream of a DXF file, ASCII or binary: one (code, value) pair after another.
// Every value is checked against the type its code has (text, real, integer, binary chunk; a
// real may be a number that is not finite, which the records check);
// a value that does not fit, a code no DXF file has (in a binary file, where it would leave
// the stream without a way on) or a file that ends inside a group raises ReadError naming
// the line (ASCII) or byte offset (binary).
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vx::drawing::dxf {

class ReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class ValueType { kText, kReal, kInteger, kBoolean, kBinary };

// The type of the value of a group code.
ValueType ValueTypeOf(int code);

// The bytes an integer value of a group code takes in a binary file (2, 4 or 8; booleans
// take 1).
std::size_t BinaryIntegerWidth(int code);

struct Group {
  int code = 0;
  std::string_view text;   // text values and binary chunks (as bytes in a binary file, as hex in ASCII)
  double real = 0;         // real values
  std::int64_t integer = 0;  // integer and boolean values
  std::size_t where = 0;   // line number of the code (ASCII) or byte offset of the group (binary)
};

inline constexpr std::string_view kBinarySentinel{"AutoCAD Binary DXF\r\n\x1a\0", 22};

class GroupReader {
 public:
  explicit GroupReader(std::string_view bytes);

  bool Binary() const { return binary_; }
  // Reads the next group; false at the end of the bytes.
  bool Next(Group& g);
  // Puts the group just read back, so that the next call returns it again.
  void PushBack(const Group& g);
  // "line N" or "byte offset N" for a position of a group.
  std::string Where(std::size_t where) const;
  // Where the reader stands now (for messages about the end of the file).
  std::string Here() const;

 private:
  bool NextAscii(Group& g);
  bool NextBinary(Group& g);
  std::string_view Line();

  std::string_view bytes_;
  std::size_t pos_ = 0;
  std::size_t line_ = 0;  // lines read so far
  bool binary_ = false;
  bool wide_codes_ = true;  // binary: two-byte group codes (R13 and later)
  bool pushed_ = false;
  Group pushed_group_;
};

}  // namespace vx::drawing::dxf
