#pragma once
// Fixed-layout records of little-endian integers (the R2004-family file header, page headers,
// page and section maps), read and written through one field list per record:
//     template <class IO> void Fields(IO& io, SomeRecord& r) { io.U32(r.type); io.U64(r.size); }
// LeReader decodes from bytes, refusing to read past their end; LeWriter appends to a string.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "drawing/dwg/bits/bit_reader.h"

namespace vx::drawing::dwg {

class LeReader {
 public:
  static constexpr bool kReading = true;

  explicit LeReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  void U8(std::uint8_t& v) { v = static_cast<std::uint8_t>(Take(1)); }
  void U16(std::uint16_t& v) { v = static_cast<std::uint16_t>(Take(2)); }
  void U32(std::uint32_t& v) { v = static_cast<std::uint32_t>(Take(4)); }
  void I32(std::int32_t& v) { v = static_cast<std::int32_t>(static_cast<std::uint32_t>(Take(4))); }
  void U64(std::uint64_t& v) { v = Take(8); }
  template <std::size_t N>
  void Bytes(std::array<std::uint8_t, N>& v) {
    Need(N);
    for (std::size_t i = 0; i < N; ++i) v[i] = bytes_[at_ + i];
    at_ += N;
  }

  std::size_t Position() const { return at_; }
  std::size_t Remaining() const { return bytes_.size() - at_; }

 private:
  void Need(std::size_t n) const {
    if (n > bytes_.size() - at_) FormatFail("a record cut short");
  }
  std::uint64_t Take(std::size_t n) {
    Need(n);
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(bytes_[at_ + i]) << (8 * i);
    at_ += n;
    return v;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

class LeWriter {
 public:
  static constexpr bool kReading = false;

  void U8(std::uint8_t v) { Put(v, 1); }
  void U16(std::uint16_t v) { Put(v, 2); }
  void U32(std::uint32_t v) { Put(v, 4); }
  void I32(std::int32_t v) { Put(static_cast<std::uint32_t>(v), 4); }
  void U64(std::uint64_t v) { Put(v, 8); }
  template <std::size_t N>
  void Bytes(const std::array<std::uint8_t, N>& v) {
    out_.append(reinterpret_cast<const char*>(v.data()), N);
  }

  const std::string& Data() const { return out_; }

 private:
  void Put(std::uint64_t v, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  std::string out_;
};

// Reads a record with its field list from the start of `bytes`.
template <class T>
T ReadRecord(std::span<const std::uint8_t> bytes) {
  LeReader io(bytes);
  T record;
  Fields(io, record);
  return record;
}

// The bytes of a record, by its field list.
template <class T>
std::string RecordBytes(T record) {
  LeWriter io;
  Fields(io, record);
  return io.Data();
}

}  // namespace vx::drawing::dwg
