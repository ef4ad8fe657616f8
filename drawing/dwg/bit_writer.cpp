/*
 * Turns numbers, handles, texts and points into DWG bit codes and appends them to one buffer. The
 * coded writers take a short form where the value allows it and pass it to Bits, which advances
 * the bit position and asks Grow for room. BitSize leaves a 32-bit gap that HandleStream later
 * fills with the position reached, so BitSize has to be called first. Clear rewinds for the next
 * object.
 */
#include "drawing/dwg/bit_writer.h"

#include <array>
#include <cstring>
#include <string>

#include "core/error.h"

namespace vx::drawing::dwg {
namespace {

// Two-bit prefixes of BS, BL and BD.
constexpr std::uint32_t kFull = 0, kByte = 1, kZero = 2, kSpecial = 3;

// Comparing bit patterns keeps -0.0 apart from 0.0, so the short code for zero does not lose the
// sign.
std::uint64_t BitsOf(double v) {
  std::uint64_t u = 0;
  std::memcpy(&u, &v, sizeof u);
  return u;
}


}  // namespace

// Doubles from at least 64 bytes, so repeated appends stay cheap: with 64 bytes and a need of 137
// it goes to 128, then 256.
void BitWriter::Grow(std::size_t need) {
  std::size_t size = bytes_.size() < 64 ? 64 : bytes_.size();
  while (size < need) size *= 2;
  bytes_.resize(size, 0);
}

void BitWriter::PatchBits(std::uint64_t at, std::uint32_t value, int n) {
  const auto byte = static_cast<std::size_t>(at >> 3);
  // The field may begin inside a byte: for at = 13 and n = 32, byte is 1, five bits precede the
  // field and shift is 64 - 5 - 32 = 27.
  const unsigned shift = 64 - static_cast<unsigned>(at & 7) - static_cast<unsigned>(n);
  const std::uint64_t mask = ((std::uint64_t{1} << n) - 1) << shift;
  const std::uint64_t w = LoadBigEndian(&bytes_[byte]);
  StoreBigEndian(&bytes_[byte], (w & ~mask) | ((static_cast<std::uint64_t>(value) << shift) & mask));
}

void BitWriter::Clear() {
  // The stores zero what follows the position, so the old bytes need no clearing; only the
  // first byte's bits are read back.
  if (!bytes_.empty()) bytes_[0] = 0;
  bit_ = 0;
  // Otherwise HandleStream would patch at the previous object's mark in a new object that never
  // called BitSize.
  has_bitsize_ = false;
}

void BitWriter::BS(std::uint16_t v) {
  if (v == 0) {
    Bits(kZero, 2);
  } else if (v == 256) {
    Bits(kSpecial, 2);
  } else if (v < 256) {
    Bits(kByte, 2), Bits(v, 8);
  } else {
    Bits(kFull, 2), RS(v);
  }
}

void BitWriter::BL(std::uint32_t v) {
  if (v == 0) {
    Bits(kZero, 2);
  } else if (v < 256) {
    Bits(kByte, 2), Bits(v, 8);
  } else {
    Bits(kFull, 2), RL(v);
  }
}

void BitWriter::BD(double v) {
  std::uint64_t u = BitsOf(v);
  if (u == BitsOf(0.0)) {
    Bits(kZero, 2);
  } else if (u == BitsOf(1.0)) {
    Bits(kByte, 2);  // code 01: the value 1.0
  } else {
    Bits(kFull, 2), RD(v);
  }
}

void BitWriter::RS(std::uint16_t v) { Bits(((v & 0xFFu) << 8) | (v >> 8), 16); }

namespace {
// The four bytes of v in the order they are stored (little-endian), as one 32-bit run.
std::uint64_t StoredOrder(std::uint32_t v) {
  return (static_cast<std::uint64_t>(v & 0xFF) << 24) | ((v & 0xFF00) << 8) | ((v >> 8) & 0xFF00) |
         (v >> 24);
}
}  // namespace

void BitWriter::RL(std::uint32_t v) { Bits(StoredOrder(v), 32); }

void BitWriter::RD(double v) {
  std::uint64_t u = BitsOf(v);
  Bits(StoredOrder(static_cast<std::uint32_t>(u)), 32);
  Bits(StoredOrder(static_cast<std::uint32_t>(u >> 32)), 32);
}

void BitWriter::MC(std::int64_t v) {
  bool negative = v < 0;
  // Unsigned subtraction also covers the smallest int64, whose negation does not fit. -100 has
  // magnitude 0x64 and becomes E4 40: nothing is left after the first group, but 0x64 is too large
  // to share its byte with the sign.
  std::uint64_t magnitude = negative ? std::uint64_t(0) - static_cast<std::uint64_t>(v)
                                     : static_cast<std::uint64_t>(v);
  // Groups of 7 bits, least significant first; the last group carries the sign in 0x40, so
  // it may hold only 6 bits of the value.
  for (;;) {
    if (magnitude < 0x40) {
      Bits(magnitude | (negative ? 0x40u : 0u), 8);
      return;
    }
    Bits((magnitude & 0x7Fu) | 0x80u, 8);
    magnitude >>= 7;
  }
}

void BitWriter::UMC(std::uint64_t v) {
  for (;;) {
    if (v < 0x80) {
      Bits(v, 8);
      return;
    }
    Bits((v & 0x7Fu) | 0x80u, 8);
    v >>= 7;
  }
}

void BitWriter::MS(std::uint32_t v) {
  for (;;) {
    std::uint32_t word = v & 0x7FFFu;
    v >>= 15;
    // The top bit says that another word follows: 0x12345 gives the words A345 and 0002, stored as
    // 45 A3 02 00.
    if (v != 0) word |= 0x8000u;
    RS(static_cast<std::uint16_t>(word));
    if (v == 0) return;
  }
}

void BitWriter::H(Handle h, RefCode code) {
  int count = 0;
  // Counts the significant bytes; handle 0 has none and is the code byte alone. 0x1A2 has two,
  // sent as 01 A2, high byte first.
  for (Handle rest = h; rest != 0; rest >>= 8) ++count;
  Bits((static_cast<std::uint32_t>(code) << 4) | static_cast<std::uint32_t>(count), 8);
  for (int i = count - 1; i >= 0; --i) Bits((h >> (8 * i)) & 0xFFu, 8);
}

void BitWriter::TV(const std::string& text) {
  if (text.size() > 0xFFFF) Fail("DWG writer: a text is longer than 65535 bytes");
  BS(static_cast<std::uint16_t>(text.size()));
  Bytes(text.data(), text.size());
}

void BitWriter::DD(double v, double dflt) {
  std::uint64_t u = BitsOf(v), d = BitsOf(dflt);
  if (u == d) {
    Bits(0, 2);
  } else if ((u >> 32) == (d >> 32)) {
    Bits(1, 2);
    for (int i = 0; i < 4; ++i) Bits((u >> (8 * i)) & 0xFFu, 8);
  } else if ((u >> 48) == (d >> 48)) {
    // Only the low six bytes differ: bytes 4 and 5 go first, then 0 to 3, 50 bits in place of the
    // full 66.
    Bits(2, 2);
    Bits((u >> 32) & 0xFFu, 8), Bits((u >> 40) & 0xFFu, 8);
    for (int i = 0; i < 4; ++i) Bits((u >> (8 * i)) & 0xFFu, 8);
  } else {
    Bits(3, 2), RD(v);
  }
}

void BitWriter::BT(double thickness) {
  if (version != Version::R2000) return BD(thickness);
  bool zero = BitsOf(thickness) == BitsOf(0.0);
  B(zero);
  if (!zero) BD(thickness);
}

void BitWriter::BE(const Vec3& e) {
  if (version != Version::R2000) return BD3(e);
  bool unit = BitsOf(e.x) == BitsOf(0.0) && BitsOf(e.y) == BitsOf(0.0) && e.z == 1.0;
  B(unit);
  if (!unit) BD3(e);
}

void BitWriter::Bytes(const std::string& data, std::size_t size) { Bytes(data.data(), size); }

void BitWriter::Bytes(const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  if ((bit_ & 7) == 0 && size > 0) {
    const auto at = static_cast<std::size_t>(bit_ >> 3);
    if (bytes_.size() < at + size + kSlack) Grow(at + size + kSlack);
    std::memcpy(&bytes_[at], p, size);
    // Storage kept by Clear may hold old bytes here; the byte at the new position has to be zero.
    bytes_[at + size] = 0;
    bit_ += 8 * static_cast<std::uint64_t>(size);
    return;
  }
  for (std::size_t i = 0; i < size; ++i) Bits(p[i], 8);
}

void BitWriter::BitSize() {
  bitsize_at_ = bit_;
  has_bitsize_ = true;
  RL(0);
}

void BitWriter::HandleStream() {
  if (!has_bitsize_) return;
  // PatchBits writes the high end first, so the position is put in stored order to match what RL
  // would have written.
  PatchBits(bitsize_at_, static_cast<std::uint32_t>(StoredOrder(static_cast<std::uint32_t>(bit_))), 32);
}

void BitWriter::Unsupported(const char* what) {
  Fail(std::string("DWG writer: cannot write ") + what);
}

}  // namespace vx::drawing::dwg
