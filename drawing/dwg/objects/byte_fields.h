#pragma once
// Little-endian values in a run of raw bytes inside an object (extended data, XRECORD
// values): read never past the end of the run, and appended to one.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "drawing/dwg/bits/bit_reader.h"

namespace vx::drawing::dwg {

class ByteCursor {
 public:
  // `overrun`: the message of the DwgFormatError raised for a value past the end.
  ByteCursor(std::string_view data, const char* overrun) : data_(data), overrun_(overrun) {}
  bool AtEnd() const { return at_ >= data_.size(); }
  std::uint64_t Le(std::size_t n) {
    Need(n);
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v |= std::uint64_t{static_cast<std::uint8_t>(data_[at_ + i])} << (8 * i);
    at_ += n;
    return v;
  }
  std::uint64_t Be(std::size_t n) {
    Need(n);
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v = v << 8 | static_cast<std::uint8_t>(data_[at_ + i]);
    at_ += n;
    return v;
  }
  double Real() { return std::bit_cast<double>(Le(8)); }
  std::string_view Bytes(std::size_t n) {
    Need(n);
    std::string_view s = data_.substr(at_, n);
    at_ += n;
    return s;
  }

 private:
  void Need(std::size_t n) const {
    if (n > data_.size() - at_) FormatFail(overrun_);
  }
  std::string_view data_;
  const char* overrun_;
  std::size_t at_ = 0;
};

inline void PutLe(std::string& out, std::uint64_t v, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
inline void PutBe(std::string& out, std::uint64_t v, std::size_t n) {
  for (std::size_t i = n; i-- > 0;) out.push_back(static_cast<char>(v >> (8 * i)));
}
inline void PutReal(std::string& out, double v) { PutLe(out, std::bit_cast<std::uint64_t>(v), 8); }

}  // namespace vx::drawing::dwg
