#pragma once
// Reading the bit-coded data of DWG R13 to R2018 files. Every read is checked against the end
// of the range it was given (an object, a section, the file): reading past it raises a
// DwgFormatError, so no value read from a file can make the reader leave its bytes.
//
// The method names are the DWG data type codes (B, BB, BS, BL, BD, RC, RS, RL, RD, MC, MS, H,
// TV, DD, BT, BE, CMC, 2RD as RD2, 3BD as BD3, ...), each in two forms: returning the value,
// and storing it into a reference (the form the field lists of the objects use).
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "core/utf8.h"
#include "drawing/dwg/dwg_version.h"
#include "platform/values.h"

namespace vx::drawing::dwg {

// A file whose data does not follow the format: the message says what was wrong.
class DwgFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] void FormatFail(const std::string& what);

// A handle reference as stored: its code (0..15) and its value, not yet resolved.
struct HandleRef {
  std::uint8_t code = 0;
  std::uint64_t value = 0;
};

// The handle a reference points to, seen from the object with handle `self`: the codes 6, 8,
// 0xA and 0xC are relative to it, the others absolute.
inline std::uint64_t Resolve(const HandleRef& ref, std::uint64_t self) {
  switch (ref.code) {
    case 0x6: return self + 1;
    case 0x8: return self - 1;
    case 0xA: return self + ref.value;
    case 0xC: return self - ref.value;
    default: return ref.value;
  }
}

// The primitives are small and called millions of times for a large file: they are inlined.
#if defined(__GNUC__)
#define VX_DWG_INLINE [[gnu::always_inline]] inline
#else
#define VX_DWG_INLINE inline
#endif

class BitReader {
 public:
  // Reads the bits [begin_bit, end_bit) of `data`; end_bit must not lie beyond the data.
  // `readable` bytes from `data` on may be loaded (never used beyond the end): given the
  // size of the whole buffer, the last bits of a range are read a word at a time too.
  BitReader(const std::uint8_t* data, std::size_t begin_bit, std::size_t end_bit, Version v,
            std::size_t readable = 0)
      : version(v), data_(data), pos_(begin_bit), end_(end_bit),
        readable_(std::max(readable, (end_bit + 7) >> 3)) {}

  Version version;

  std::size_t Position() const { return pos_; }
  std::size_t End() const { return end_; }
  std::size_t Remaining() const { return end_ - pos_; }
  void Seek(std::size_t bit) {
    if (bit > end_) FormatFail("a position beyond the end of the data");
    pos_ = bit;
  }

  // Raw values.
  VX_DWG_INLINE bool B() { return Take(1) != 0; }
  VX_DWG_INLINE std::uint8_t BB() { return static_cast<std::uint8_t>(Take(2)); }
  VX_DWG_INLINE std::uint8_t RC() { return static_cast<std::uint8_t>(Take(8)); }
  VX_DWG_INLINE std::uint16_t RS() { return static_cast<std::uint16_t>(Stored(Take(16), 2)); }
  VX_DWG_INLINE std::uint32_t RL() { return static_cast<std::uint32_t>(Stored(Take(32), 4)); }
  VX_DWG_INLINE double RD() {
    const std::uint64_t low = Stored(Take(32), 4);
    return std::bit_cast<double>(low | (Stored(Take(32), 4) << 32));
  }
  VX_DWG_INLINE void ReadBytes(std::uint8_t* out, std::size_t n) {
    Need(n * 8);
    if ((pos_ & 7) == 0) {
      std::memcpy(out, data_ + (pos_ >> 3), n);
      pos_ += n * 8;
      return;
    }
    const std::uint8_t* src = data_ + (pos_ >> 3);
    unsigned shift = pos_ & 7;
    for (std::size_t i = 0; i < n; ++i)
      out[i] = static_cast<std::uint8_t>((src[i] << shift) | (src[i + 1] >> (8 - shift)));
    pos_ += n * 8;
  }
  void SkipBytes(std::uint64_t n) {
    if (n > Remaining() / 8) FormatFail("a length beyond the end of the data");
    pos_ += static_cast<std::size_t>(n) * 8;
  }

  // Bit-coded values.
  VX_DWG_INLINE std::uint16_t BS() {
    switch (BB()) {
      case 0: return RS();
      case 1: return RC();
      case 2: return 0;
      default: return 256;
    }
  }
  VX_DWG_INLINE std::uint32_t BL() {
    switch (BB()) {
      case 0: return RL();
      case 1: return RC();
      case 2: return 0;
      default: FormatFail("an invalid bit-long code");
    }
  }
  VX_DWG_INLINE double BD() {
    switch (BB()) {
      case 0: return RD();
      case 1: return 1.0;
      case 2: return 0.0;
      default: FormatFail("an invalid bit-double code");
    }
  }
  // A bit double with a default: the stored bytes replace parts of the default's (the low
  // four; or the fifth and sixth, then the low four).
  VX_DWG_INLINE double DD(double def) {
    const std::uint64_t d = std::bit_cast<std::uint64_t>(def);
    switch (BB()) {
      case 0: return def;
      case 1: return std::bit_cast<double>((d & 0xFFFFFFFF00000000ull) | Stored(Take(32), 4));
      case 2: {
        const std::uint64_t middle = Stored(Take(16), 2);
        return std::bit_cast<double>((d & 0xFFFF000000000000ull) | (middle << 32) | Stored(Take(32), 4));
      }
      default: return RD();
    }
  }
  VX_DWG_INLINE double BT() {
    if (version >= Version::R2000 && B()) return 0.0;
    return BD();
  }
  VX_DWG_INLINE Point BE() {
    if (version >= Version::R2000 && B()) return Point{0, 0, 1};
    return BD3();
  }
  // Object type: a BS before R2010, then two bits saying how the value follows.
  VX_DWG_INLINE std::uint16_t OT() {
    if (version < Version::R2010) return BS();
    constexpr std::uint16_t kSecondRange = 0x1F0;
    switch (BB()) {
      case 0: return RC();
      case 1: return static_cast<std::uint16_t>(RC() + kSecondRange);
      default: return RS();
    }
  }
  // Three bits of length, then that many bytes, least significant first.
  std::uint64_t BLL() {
    unsigned n = BB();
    n = (n << 1) | static_cast<unsigned>(B());
    std::uint64_t v = 0;
    for (unsigned i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(RC()) << (8 * i);
    return v;
  }
  // Colour index (R13 to R2000 store the index only).
  VX_DWG_INLINE std::int32_t CMC() { return static_cast<std::int16_t>(BS()); }
  VX_DWG_INLINE Point RD2() {
    double x = RD();
    return Point{x, RD(), 0};
  }
  VX_DWG_INLINE Point BD3() {
    double x = BD();
    double y = BD();
    return Point{x, y, BD()};
  }
  VX_DWG_INLINE Point BD2() {
    double x = BD();
    return Point{x, BD(), 0};
  }
  VX_DWG_INLINE Point DD2(const Point& def) {
    double x = DD(def.x);
    return Point{x, DD(def.y), 0};
  }

  // Modular values: signed char groups (MC), unsigned (UMC), short groups (MS).
  std::int64_t MC() {
    std::uint64_t v = 0;
    for (unsigned shift = 0; shift < 63; shift += 7) {
      std::uint8_t b = RC();
      if (b & 0x80) {
        v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
        continue;
      }
      v |= static_cast<std::uint64_t>(b & 0x3F) << shift;
      return (b & 0x40) ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v);
    }
    FormatFail("a modular number that does not end");
  }
  std::uint64_t UMC() {
    std::uint64_t v = 0;
    for (unsigned shift = 0; shift < 63; shift += 7) {
      std::uint8_t b = RC();
      v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) return v;
    }
    FormatFail("a modular number that does not end");
  }
  VX_DWG_INLINE std::uint32_t MS() {
    std::uint32_t v = 0;
    for (unsigned shift = 0; shift < 30; shift += 15) {
      std::uint16_t w = RS();
      v |= static_cast<std::uint32_t>(w & 0x7FFF) << shift;
      if (!(w & 0x8000)) return v;
    }
    FormatFail("an object size that does not end");
  }

  VX_DWG_INLINE HandleRef H() {
    const auto head = static_cast<std::uint8_t>(Take(8));
    HandleRef r;
    r.code = static_cast<std::uint8_t>(head >> 4);
    const unsigned count = head & 0x0F;
    if (count > 8) FormatFail("a handle of more than 8 bytes");
    if (count == 0) return r;
    if (count < 8) {
      r.value = Take(8 * count);
    } else {
      const std::uint64_t high = Take(32);
      r.value = (high << 32) | Take(32);
    }
    return r;
  }

  // Text: a bit-short length, then the bytes (one trailing NUL dropped).
  std::string TV() {
    std::uint16_t n = BS();
    if (n > Remaining() / 8) FormatFail("a text longer than its object");
    std::string s(n, '\0');
    ReadBytes(reinterpret_cast<std::uint8_t*>(s.data()), n);
    if (!s.empty() && s.back() == '\0') s.pop_back();
    return s;
  }

  // Unicode text (R2007+): a bit-short count of UTF-16 units, then the units, little-endian;
  // given as UTF-8 (one trailing NUL dropped; a lone surrogate becomes U+FFFD).
  std::string TU() {
    std::uint16_t n = BS();
    if (n > Remaining() / 16) FormatFail("a text longer than its object");
    std::string s;
    s.reserve(n);
    for (std::uint16_t i = 0; i < n; ++i) {
      char32_t c = RS();
      if (c >= 0xD800 && c < 0xDC00 && i + 1 < n) {
        char32_t low = RS();
        ++i;
        c = (low >= 0xDC00 && low < 0xE000) ? 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00) : 0xFFFD;
      } else if (c >= 0xD800 && c < 0xE000) {
        c = 0xFFFD;
      }
      AppendUtf8(s, c);
    }
    if (!s.empty() && s.back() == '\0') s.pop_back();
    return s;
  }

  // The reference forms, for field lists.
  void B(bool& v) { v = B(); }
  void BB(std::uint8_t& v) { v = BB(); }
  void RC(std::uint8_t& v) { v = RC(); }
  void RS(std::uint16_t& v) { v = RS(); }
  void RL(std::uint32_t& v) { v = RL(); }
  void RD(double& v) { v = RD(); }
  void BS(std::uint16_t& v) { v = BS(); }
  void BL(std::uint32_t& v) { v = BL(); }
  void BD(double& v) { v = BD(); }
  void DD(double& v, double def) { v = DD(def); }
  void BT(double& v) { v = BT(); }
  void BE(Point& v) { v = BE(); }
  void CMC(std::int32_t& v) { v = CMC(); }
  void RD2(Point& v) { v = RD2(); }
  void BD3(Point& v) { v = BD3(); }
  void BD2(Point& v) { v = BD2(); }
  void TV(std::string& v) { v = TV(); }
  void H(HandleRef& v) { v = H(); }

 private:
  VX_DWG_INLINE void Need(std::size_t bits) const {
    if (bits > end_ - pos_) FormatFail("data cut short");
  }
  // The next n bits (1 to 57), most significant first. Where the eight bytes from the
  // position's byte may be loaded they are read as one word; near the end of the buffer, byte
  // by byte.
  VX_DWG_INLINE std::uint64_t Take(unsigned n) {
    Need(n);
    const std::size_t byte = pos_ >> 3;
    const unsigned skip = static_cast<unsigned>(pos_ & 7);
    std::uint64_t word;
    if (byte + 8 <= readable_) {
      std::memcpy(&word, data_ + byte, 8);
      if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    } else {
      word = 0;
      for (std::size_t i = 0; i < 8; ++i) word = (word << 8) | (byte + i < readable_ ? data_[byte + i] : 0u);
    }
    pos_ += n;
    return (word << skip) >> (64 - n);
  }
  // A raw value of `bytes` bytes, taken in file order, as the little-endian number it is.
  static constexpr std::uint64_t Stored(std::uint64_t taken, unsigned bytes) {
    std::uint64_t v = 0;
    for (unsigned i = 0; i < bytes; ++i, taken >>= 8) v = (v << 8) | (taken & 0xFF);
    return v;
  }

  const std::uint8_t* data_;
  std::size_t pos_, end_;
  std::size_t readable_;
};

}  // namespace vx::drawing::dwg
