#pragma once
// Writes the bit codes of bit_codes.h into a growing byte buffer, most significant bit first
// within each byte, multi-byte raw values little-endian (the IO concept's writing side).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "drawing/dwg/bit_codes.h"
#include "drawing/dwg/crc16.h"

namespace vx::drawing::dwg {

class BitWriter {
 public:
  static constexpr bool kReading = false;
  Version version = Version::R2000;

  void B(bool v) { Bits(v ? 1u : 0u, 1); }
  void BB(std::uint8_t v) { Bits(v & 3u, 2); }
  void BS(std::uint16_t v);
  void BL(std::uint32_t v);
  void BD(double v);
  void RC(std::uint8_t v) { Bits(v, 8); }
  void RS(std::uint16_t v);
  void RL(std::uint32_t v);
  void RD(double v);
  void MC(std::int64_t v);
  void UMC(std::uint64_t v);
  void MS(std::uint32_t v);
  void H(Handle h, RefCode code);
  void TV(const std::string& text);
  void DD(double v, double dflt);
  void BT(double thickness);
  void BE(const Vec3& extrusion);
  void CMC(std::uint16_t index) { BS(index); }
  void RD2(const Vec2& p) { RD(p.x), RD(p.y); }
  void RD3(const Vec3& p) { RD(p.x), RD(p.y), RD(p.z); }
  void BD2(const Vec2& p) { BD(p.x), BD(p.y); }
  void BD3(const Vec3& p) { BD(p.x), BD(p.y), BD(p.z); }
  void DD2(const Vec2& p, const Vec2& dflt) { DD(p.x, dflt.x), DD(p.y, dflt.y); }
  void Bytes(const std::string& data, std::size_t size);
  void Bytes(const void* data, std::size_t size);
  template <class List>
  void Items(const List&, std::uint32_t) {}
  void BitSize();
  void HandleStream();
  [[noreturn]] void Unsupported(const char* what);

  // Pads with zero bits to the next byte boundary.
  void Align() { bit_ = (bit_ + 7) & ~std::uint64_t{7}; }
  std::uint64_t BitPosition() const { return bit_; }
  std::size_t ByteSize() const { return static_cast<std::size_t>((bit_ + 7) >> 3); }
  // The bytes written so far: ByteSize() of them, the last one padded with zero bits (the
  // buffer may be longer).
  const std::vector<std::uint8_t>& Data() const { return bytes_; }
  // Overwrites n bits (n <= 32) at a bit position already written.
  void PatchBits(std::uint64_t at, std::uint32_t value, int n);
  // Empties the buffer (keeping its storage) for the next object.
  void Clear();
  void Reserve(std::size_t bytes) { bytes_.reserve(bytes); }

  // Appends the low n bits of value (n <= 56), most significant first.
  void Bits(std::uint64_t value, int n) {
    if (n <= 0) return;
    const auto at = static_cast<std::size_t>(bit_ >> 3);
    if (bytes_.size() < at + kSlack) Grow(at + kSlack);
    const unsigned used = static_cast<unsigned>(bit_ & 7);
    // The bits already in the byte at `at`, then the new ones, left-aligned in 64 bits; the
    // store writes zeros after them, so everything past the position stays zero.
    const std::uint64_t head = used ? static_cast<std::uint64_t>(bytes_[at] >> (8 - used)) : 0;
    const unsigned total = used + static_cast<unsigned>(n);
    const std::uint64_t mask = n == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
    StoreBigEndian(&bytes_[at], ((head << n) | (value & mask)) << (64 - total));
    bit_ += static_cast<std::uint64_t>(n);
  }

 private:
  static constexpr std::size_t kSlack = 9;  // bytes kept free beyond the position
  void Grow(std::size_t need);
  static void StoreBigEndian(std::uint8_t* p, std::uint64_t v) {
    for (int i = 7; i >= 0; --i, v >>= 8) p[i] = static_cast<std::uint8_t>(v);
  }
  static std::uint64_t LoadBigEndian(const std::uint8_t* p) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
    return v;
  }
  std::vector<std::uint8_t> bytes_;
  std::uint64_t bit_ = 0;
  std::uint64_t bitsize_at_ = 0;
  bool has_bitsize_ = false;
};

}  // namespace vx::drawing::dwg
