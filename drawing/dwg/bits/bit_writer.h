#pragma once
// Writes the bit codes of bit_codes.h into a growing byte buffer, most significant bit first
// within each byte, multi-byte raw values little-endian (the IO concept's writing side).
//
// Every code is put as one run of at most 56 bits (two runs for a raw double). Runs gather in
// a 64-bit register, which goes to memory as one big-endian word when the next run would not
// fit, so a code costs a shift and an or whatever its length. The codes are inline so that a
// field list compiles into straight-line code.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "drawing/dwg/bits/bit_codes.h"
#include "drawing/dwg/bits/crc16.h"

// The codes are small and called from every field list: inlined, a field list is a straight
// run of shifts and stores.
#define VX_BITS_INLINE [[gnu::always_inline]] inline

namespace vx::drawing::dwg {

class BitWriter {
 public:
  static constexpr bool kReading = false;
  Version version = Version::R2000;

  BitWriter() = default;
  BitWriter(BitWriter&& other) noexcept { *this = std::move(other); }
  BitWriter& operator=(BitWriter&& other) noexcept {
    if (this == &other) return *this;
    Drop({data_, capacity_});
    version = other.version;
    data_ = std::exchange(other.data_, nullptr);
    capacity_ = std::exchange(other.capacity_, 0);
    at_ = std::exchange(other.at_, 0);
    fill_ = std::exchange(other.fill_, 0);
    acc_ = std::exchange(other.acc_, 0);
    object_at_ = std::exchange(other.object_at_, 0);
    bitsize_at_ = other.bitsize_at_;
    has_bitsize_ = std::exchange(other.has_bitsize_, false);
    return *this;
  }
  BitWriter(const BitWriter&) = delete;
  BitWriter& operator=(const BitWriter&) = delete;
  ~BitWriter() { Drop({data_, capacity_}); }

  VX_BITS_INLINE void B(bool v) { Put(v ? 1u : 0u, 1); }
  VX_BITS_INLINE void BB(std::uint8_t v) { Put(v & 3u, 2); }
  VX_BITS_INLINE void BS(std::uint16_t v) {
    if (v == 0) return Put(kZero, 2);
    if (v == 256) return Put(kSpecial, 2);
    if (v < 256) return Put((kByte << 8) | v, 10);
    Put(Swap16(v), 2 + 16);  // prefix kFull (00), then the RS
  }
  // Object type: a BS before R2010, then two bits and one or two bytes.
  VX_BITS_INLINE void OT(std::uint16_t v) {
    if (version < Version::R2010) return BS(v);
    constexpr std::uint16_t kSecondRange = 0x1F0;
    if (v < 256) return Put(v, 2 + 8);  // prefix 00, then the RC
    if (v >= kSecondRange && v < kSecondRange + 256) return Put((1u << 8) | (v - kSecondRange), 2 + 8);
    Put((std::uint64_t{2} << 16) | Swap16(v), 2 + 16);
  }
  // Three bits of length, then that many bytes, least significant first.
  VX_BITS_INLINE void BLL(std::uint64_t v) {
    const unsigned n = (static_cast<unsigned>(std::bit_width(v)) + 7) / 8;
    if (n > 7) Unsupported("a bit long long of more than 7 bytes");
    Put(n, 3);
    for (unsigned i = 0; i < n; ++i) Put((v >> (8 * i)) & 0xFFu, 8);
  }
  VX_BITS_INLINE void BL(std::uint32_t v) {
    if (v == 0) return Put(kZero, 2);
    if (v < 256) return Put((kByte << 8) | v, 10);
    Put(Swap32(v), 2 + 32);  // prefix kFull (00), then the RL
  }
  VX_BITS_INLINE void BD(double v) {
    const std::uint64_t u = BitsOf(v);
    if (u == kZeroBits) return Put(kZero, 2);
    if (u == kOneBits) return Put(kByte, 2);  // code 01: the value 1.0
    PutDouble(kFull, u);
  }
  VX_BITS_INLINE void RC(std::uint8_t v) { Put(v, 8); }
  VX_BITS_INLINE void RS(std::uint16_t v) { Put(Swap16(v), 16); }
  VX_BITS_INLINE void RL(std::uint32_t v) { Put(Swap32(v), 32); }
  VX_BITS_INLINE void RD(double v) {
    const std::uint64_t u = BitsOf(v);
    Put(Swap32(static_cast<std::uint32_t>(u)), 32);
    Put(Swap32(static_cast<std::uint32_t>(u >> 32)), 32);
  }
  VX_BITS_INLINE void MC(std::int64_t v) {
    bool negative = v < 0;
    std::uint64_t magnitude = negative ? std::uint64_t(0) - static_cast<std::uint64_t>(v)
                                       : static_cast<std::uint64_t>(v);
    // Groups of 7 bits, least significant first; the last group carries the sign in 0x40, so
    // it may hold only 6 bits of the value.
    for (;;) {
      if (magnitude < 0x40) {
        Put(magnitude | (negative ? 0x40u : 0u), 8);
        return;
      }
      Put((magnitude & 0x7Fu) | 0x80u, 8);
      magnitude >>= 7;
    }
  }
  VX_BITS_INLINE void UMC(std::uint64_t v) {
    for (;;) {
      if (v < 0x80) {
        Put(v, 8);
        return;
      }
      Put((v & 0x7Fu) | 0x80u, 8);
      v >>= 7;
    }
  }
  VX_BITS_INLINE void MS(std::uint32_t v) {
    for (;;) {
      std::uint32_t word = v & 0x7FFFu;
      v >>= 15;
      if (v != 0) word |= 0x8000u;
      RS(static_cast<std::uint16_t>(word));
      if (v == 0) return;
    }
  }
  // Code and length in one byte, then the handle's bytes, most significant first.
  VX_BITS_INLINE void H(Handle h, RefCode code) {
    const unsigned count = (static_cast<unsigned>(std::bit_width(h)) + 7) / 8;
    const std::uint64_t head = (static_cast<std::uint64_t>(code) << 4) | count;
    if (count <= kHandleBytesInOneRun) return Put((head << (8 * count)) | h, 8 + 8 * count);
    Put(head, 8);
    Put(h >> 32, 8 * (count - 4));
    Put(h & 0xFFFFFFFFu, 32);
  }
  // A text ends with a NUL that its length counts, as CAD programs write them; the empty text
  // is the length 0 alone.
  VX_BITS_INLINE void TV(const std::string& text) {
    if (text.empty()) return BS(0);
    if (text.size() >= 0xFFFF) TextTooLong();
    BS(static_cast<std::uint16_t>(text.size() + 1));
    Bytes(text.data(), text.size());
    RC(0);
  }
  // A bit double with a default: the bytes that differ from the default's, as few as the
  // code allows (the low four bytes, the low six, or all eight).
  VX_BITS_INLINE void DD(double v, double dflt) {
    const std::uint64_t u = BitsOf(v), d = BitsOf(dflt);
    const std::uint64_t low = Swap32(static_cast<std::uint32_t>(u));
    if (u == d) return Put(0, 2);
    if ((u >> 32) == (d >> 32)) return Put((std::uint64_t{1} << 32) | low, 2 + 32);
    if ((u >> 48) == (d >> 48)) {
      const std::uint64_t b4 = (u >> 32) & 0xFFu, b5 = (u >> 40) & 0xFFu;
      return Put((std::uint64_t{2} << 48) | (b4 << 40) | (b5 << 32) | low, 2 + 48);
    }
    PutDouble(3, u);
  }
  VX_BITS_INLINE void BT(double thickness) {
    if (version < Version::R2000) return BD(thickness);
    const bool zero = BitsOf(thickness) == kZeroBits;
    B(zero);
    if (!zero) BD(thickness);
  }
  VX_BITS_INLINE void BE(const Vec3& e) {
    if (version < Version::R2000) return BD3(e);
    const bool unit = BitsOf(e.x) == kZeroBits && BitsOf(e.y) == kZeroBits && e.z == 1.0;
    B(unit);
    if (!unit) BD3(e);
  }
  VX_BITS_INLINE void CMC(std::uint16_t index) { BS(index); }
  VX_BITS_INLINE void RD2(const Vec2& p) { RD(p.x), RD(p.y); }
  VX_BITS_INLINE void RD3(const Vec3& p) { RD(p.x), RD(p.y), RD(p.z); }
  VX_BITS_INLINE void BD2(const Vec2& p) { BD(p.x), BD(p.y); }
  VX_BITS_INLINE void BD3(const Vec3& p) { BD(p.x), BD(p.y), BD(p.z); }
  VX_BITS_INLINE void DD2(const Vec2& p, const Vec2& dflt) { DD(p.x, dflt.x), DD(p.y, dflt.y); }
  void Bytes(const std::string& data, std::size_t size) { Bytes(data.data(), size); }
  VX_BITS_INLINE void Bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    Flush();
    if (fill_ == 0 && size > 0) {
      if (capacity_ < at_ + size + kSlack) Grow(at_ + size + kSlack);
      std::memcpy(data_ + at_, p, size);
      at_ += size;
      return;
    }
    // Off a byte boundary: four bytes a run.
    std::size_t i = 0;
    for (; i + 4 <= size; i += 4) {
      Put((std::uint64_t{p[i]} << 24) | (std::uint64_t{p[i + 1]} << 16) |
              (std::uint64_t{p[i + 2]} << 8) | p[i + 3],
          32);
    }
    for (; i < size; ++i) Put(p[i], 8);
  }
  template <class List>
  void Items(const List&, std::uint32_t) {}
  void BitSize() {
    bitsize_at_ = BitPosition();
    has_bitsize_ = true;
    RL(0);
  }
  void HandleStream() {
    if (!has_bitsize_) return;
    const auto bits = static_cast<std::uint32_t>(BitPosition() - 8 * object_at_);
    PatchBits(bitsize_at_, static_cast<std::uint32_t>(Swap32(bits)), 32);
  }
  // Split handle streams (R2007+) are not written: R2000 keeps handles in the data.
  void HandlesApart() { Unsupported("a separate handle stream"); }
  [[noreturn]] static void Unsupported(const char* what);

  // Appends the bits another writer holds (a stream kept apart while an object was written).
  void AppendBits(const BitWriter& from) {
    const std::uint64_t bits = from.BitPosition();
    const std::span<const std::uint8_t> bytes = from.Data();
    const auto whole = static_cast<std::size_t>(bits / 8);
    Bytes(bytes.data(), whole);
    if (const auto rest = static_cast<unsigned>(bits % 8)) Put(bytes[whole] >> (8 - rest), rest);
  }
  // Overwrites n bytes at a byte position already written.
  void PokeBytes(std::size_t at, const void* bytes, std::size_t n) {
    Flush();
    std::memcpy(data_ + at, bytes, n);
  }
  // Pads with zero bits to the next byte boundary.
  void Align() {
    Flush();
    if (fill_ > 0) ++at_, fill_ = 0;
  }
  std::uint64_t BitPosition() const { return 8 * static_cast<std::uint64_t>(at_) + fill_; }
  std::size_t ByteSize() const { return at_ + (fill_ + 7) / 8; }
  // The bytes written so far, the last one padded with zero bits.
  std::span<const std::uint8_t> Data() const {
    Flush();
    return {data_, ByteSize()};
  }
  // Overwrites n bits (n <= 32) at a bit position already written.
  VX_BITS_INLINE void PatchBits(std::uint64_t at, std::uint32_t value, int n) {
    const auto byte = static_cast<std::size_t>(at >> 3);
    const unsigned shift = 64 - static_cast<unsigned>(at & 7) - static_cast<unsigned>(n);
    const std::uint64_t mask = ((std::uint64_t{1} << n) - 1) << shift;
    Flush();
    const std::uint64_t w = LoadBigEndian(data_ + byte);
    StoreBigEndian(data_ + byte, (w & ~mask) | ((static_cast<std::uint64_t>(value) << shift) & mask));
    // The patch may have reached the byte being filled.
    acc_ = std::uint64_t{data_[at_]} >> (8 - fill_);
  }
  // Empties the buffer (keeping its storage) for the next object.
  void Clear() {
    at_ = 0, fill_ = 0, acc_ = 0;
    object_at_ = 0;
    has_bitsize_ = false;
  }
  // Several objects in one buffer: an object starts here, at a byte boundary (its bit size
  // counts from here).
  void StartObject() {
    Align();
    object_at_ = at_;
    has_bitsize_ = false;
  }
  // Moves on by n bytes (at a byte boundary) whose values are set later or never read.
  void SkipBytes(std::size_t n) {
    Align();
    if (capacity_ < at_ + n + kSlack) Grow(at_ + n + kSlack);
    at_ += n;
  }
  // Overwrites the two bytes at a byte position already written with v, little-endian.
  void PokeShort(std::size_t at, std::uint16_t v) {
    data_[at] = static_cast<std::uint8_t>(v & 0xFF);
    data_[at + 1] = static_cast<std::uint8_t>(v >> 8);
  }
  // Opens n bytes at a byte position already written (at a byte boundary), moving what
  // follows; the new bytes are set later.
  void OpenBytes(std::size_t at, std::size_t n) {
    Align();
    if (capacity_ < at_ + n + kSlack) Grow(at_ + n + kSlack);
    std::memmove(data_ + at + n, data_ + at, at_ - at);
    at_ += n;
  }
  // The buffer and the number of bytes written, for the caller to keep; the writer is empty
  // afterwards.
  std::pair<std::unique_ptr<std::uint8_t[]>, std::size_t> Release() {
    Align();
    std::pair<std::unique_ptr<std::uint8_t[]>, std::size_t> r{std::unique_ptr<std::uint8_t[]>(data_), at_};
    data_ = nullptr, capacity_ = 0;
    Clear();
    return r;
  }
  void Reserve(std::size_t bytes) {
    if (capacity_ < bytes + kSlack) Grow(bytes + kSlack);
  }

 private:
  // Two-bit prefixes of BS, BL and BD.
  static constexpr std::uint64_t kFull = 0, kByte = 1, kZero = 2, kSpecial = 3;
  static constexpr std::uint64_t kZeroBits = 0;                       // 0.0 (not -0.0)
  static constexpr std::uint64_t kOneBits = 0x3FF0000000000000ull;    // 1.0
  // Bits one run may hold: with the up to 7 bits of a partial byte left after a flush they
  // fit the 64 of the register.
  static constexpr unsigned kMaxRun = 56;
  static constexpr unsigned kHandleBytesInOneRun = (kMaxRun - 8) / 8;
  static constexpr std::size_t kSlack = 8;  // bytes from the current byte on that a store may write

  static std::uint64_t BitsOf(double v) { return std::bit_cast<std::uint64_t>(v); }
  // The bytes of a raw value in the order they are stored (little-endian), as one run.
  static constexpr std::uint64_t Swap16(std::uint16_t v) {
    return static_cast<std::uint64_t>(((v & 0xFFu) << 8) | (v >> 8));
  }
  static constexpr std::uint64_t Swap32(std::uint32_t v) { return __builtin_bswap32(v); }
  // A two-bit prefix and a raw double: prefix and low four bytes, then the high four.
  VX_BITS_INLINE void PutDouble(std::uint64_t prefix, std::uint64_t u) {
    Put((prefix << 32) | Swap32(static_cast<std::uint32_t>(u)), 2 + 32);
    Put(Swap32(static_cast<std::uint32_t>(u >> 32)), 32);
  }

  // Appends a run of n bits (n <= kMaxRun); value has no bits above n.
  VX_BITS_INLINE void Put(std::uint64_t value, unsigned n) {
    if (fill_ + n > 64) Flush();
    acc_ = (acc_ << n) | value;
    fill_ += n;
  }
  // Writes the gathered bits to memory: whole bytes move on the position, the bits of a
  // partial byte stay gathered (and are in memory too, followed by zeros).
  VX_BITS_INLINE void Flush() const {
    if (fill_ == 0) return;
    if (capacity_ < at_ + kSlack) Grow(at_ + kSlack);
    StoreBigEndian(data_ + at_, acc_ << (64 - fill_));
    at_ += fill_ >> 3;
    fill_ &= 7;
  }
  // A larger buffer with the bytes of the old one. It takes and gives plain values, so
  // that a writer whose address is never taken keeps its position in registers.
  struct Buffer {
    std::uint8_t* data;
    std::size_t capacity;
  };
  static Buffer Grown(Buffer old, std::size_t keep, std::size_t need);
  // Frees a buffer; a large one is kept for the next writer of the process (spare_buffer.h).
  static void Drop(Buffer b);
  [[noreturn]] static void TextTooLong();
  void Grow(std::size_t need) const {
    const Buffer b = Grown({data_, capacity_}, at_, need);
    data_ = b.data, capacity_ = b.capacity;
  }
  static void StoreBigEndian(std::uint8_t* p, std::uint64_t v) {
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
    std::memcpy(p, &v, 8);
  }
  static std::uint64_t LoadBigEndian(const std::uint8_t* p) {
    std::uint64_t v = 0;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
    return v;
  }
  // The bits gathered in acc_ are written out when the bytes are asked for (Data() of a
  // const writer too); that changes where they are, not what the writer holds.
  mutable std::uint8_t* data_ = nullptr;
  mutable std::size_t capacity_ = 0;
  mutable std::size_t at_ = 0;      // bytes in memory
  mutable unsigned fill_ = 0;       // bits gathered after them (0 to 64)
  mutable std::uint64_t acc_ = 0;   // those bits, right-aligned (bits above them are stale)
  std::size_t object_at_ = 0;  // where the current object started
  std::uint64_t bitsize_at_ = 0;
  bool has_bitsize_ = false;
};

}  // namespace vx::drawing::dwg
