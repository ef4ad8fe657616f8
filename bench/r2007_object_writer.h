#pragma once
// Writes objects in the layout of DWG 2007 and later files (AC1021 to AC1032) through the same
// field lists the reader uses (drawing/dwg/objects/*.h), for the benchmarks' input: the product
// writes R2000 only. The three streams of an object are kept apart while its fields are
// written — the data (with the RL bit size of 2007; from 2010 the type is bit-coded and the
// frame gives the handle stream's size instead), the texts (UTF-16, read backwards from the end
// of the data) and the handle references — and put together as the format lays them out:
//
//   MS size | (2010+: UMC handle stream bits) | data | texts | text size (RS, and a second RS
//   when it needs 16 bits or more) | flag "has texts" | handles | CRC-16 over all before it
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "drawing/dwg/bit_writer.h"
#include "drawing/dwg/crc16.h"

namespace vx::bench {

class R2007ObjectWriter {
 public:
  using BitWriter = drawing::dwg::BitWriter;
  using Handle = drawing::dwg::Handle;
  using RefCode = drawing::dwg::RefCode;
  using Version = drawing::dwg::Version;
  using Vec2 = drawing::dwg::Vec2;
  using Vec3 = drawing::dwg::Vec3;

  static constexpr bool kReading = false;
  Version version;

  explicit R2007ObjectWriter(Version v = Version::R2007) : version(v) {
    data_.version = strings_.version = handles_.version = version;
  }

  void B(bool v) { data_.B(v); }
  void BB(std::uint8_t v) { data_.BB(v); }
  void OT(std::uint16_t v) { data_.OT(v); }
  void BS(std::uint16_t v) { data_.BS(v); }
  void BL(std::uint32_t v) { data_.BL(v); }
  void BLL(std::uint64_t v) { data_.BLL(v); }
  void BD(double v) { data_.BD(v); }
  void RC(std::uint8_t v) { data_.RC(v); }
  void RS(std::uint16_t v) { data_.RS(v); }
  void RL(std::uint32_t v) { data_.RL(v); }
  void RD(double v) { data_.RD(v); }
  void MC(std::int64_t v) { data_.MC(v); }
  void UMC(std::uint64_t v) { data_.UMC(v); }
  void MS(std::uint32_t v) { data_.MS(v); }
  void DD(double v, double dflt) { data_.DD(v, dflt); }
  void CMC(std::uint16_t v) { data_.CMC(v); }
  void RD2(const Vec2& p) { data_.RD2(p); }
  void RD3(const Vec3& p) { data_.RD3(p); }
  void BD2(const Vec2& p) { data_.BD2(p); }
  void BD3(const Vec3& p) { data_.BD3(p); }
  void DD2(const Vec2& p, const Vec2& dflt) { data_.DD2(p, dflt); }
  void Bytes(const std::string& d, std::size_t n) { data_.Bytes(d, n); }
  template <class List>
  void Items(const List&, std::uint32_t) {}
  [[noreturn]] void Unsupported(const char* what) { data_.Unsupported(what); }

  void BT(double t) { data_.BT(t); }
  void BE(const Vec3& e) { data_.BE(e); }

  // The object's own handle stays in the data; the other references go to the handle stream.
  void H(Handle h, RefCode code) {
    if (code == RefCode::kSelf && !self_written_) {
      self_written_ = true;
      data_.H(h, code);
    } else {
      handles_.H(h, code);
    }
  }
  // A text: its length in UTF-16 units with the final zero, then the units (ASCII here).
  void TV(const std::string& text) {
    if (text.empty()) {
      strings_.BS(0);
      return;
    }
    strings_.BS(static_cast<std::uint16_t>(text.size() + 1));
    for (char c : text) strings_.RS(static_cast<std::uint8_t>(c));
    strings_.RS(0);
    has_strings_ = true;
  }
  void BitSize() {
    bitsize_at_ = data_.BitPosition();
    data_.RL(0);
  }
  void HandleStream() {}
  void HandlesApart() {}

  // The finished object: size, bits and CRC, as they lie in the objects section.
  std::string Finish() {
    BitWriter all;
    all.version = version;
    CopyBits(data_, all);
    if (has_strings_) {
      CopyBits(strings_, all);
      const auto bits = static_cast<std::uint32_t>(strings_.BitPosition());
      constexpr std::uint32_t kShortLimit = 0x8000;
      if (bits >= kShortLimit) {
        all.RS(static_cast<std::uint16_t>(bits >> 15));
        all.RS(static_cast<std::uint16_t>((bits & 0x7FFF) | kShortLimit));
      } else {
        all.RS(static_cast<std::uint16_t>(bits));
      }
    }
    all.B(has_strings_);
    const std::uint64_t bitsize = all.BitPosition();
    CopyBits(handles_, all);
    if (version < Version::R2010)
      for (int i = 0; i < 4; ++i)
        all.PatchBits(bitsize_at_ + 8 * static_cast<std::uint64_t>(i), static_cast<std::uint32_t>((bitsize >> (8 * i)) & 0xFF), 8);
    BitWriter framed;
    framed.MS(static_cast<std::uint32_t>(all.ByteSize()));
    // The handle stream runs to the object's last byte, the padding bits included.
    if (version >= Version::R2010) framed.UMC(8 * std::uint64_t{all.ByteSize()} - bitsize);
    framed.Bytes(all.Data().data(), all.ByteSize());
    std::string out(reinterpret_cast<const char*>(framed.Data().data()), framed.ByteSize());
    const std::uint16_t crc = drawing::dwg::Crc16(drawing::dwg::kCrcSeed, framed.Data().data(), framed.ByteSize());
    out.push_back(static_cast<char>(crc & 0xFF));
    out.push_back(static_cast<char>(crc >> 8));
    return out;
  }

 private:
  static void CopyBits(const BitWriter& from, BitWriter& to) {
    const std::uint64_t bits = from.BitPosition();
    const std::span<const std::uint8_t> bytes = from.Data();
    std::uint64_t at = 0;
    for (; at + 8 <= bits; at += 8) to.RC(bytes[static_cast<std::size_t>(at / 8)]);
    for (; at < bits; ++at) to.B((bytes[static_cast<std::size_t>(at / 8)] >> (7 - at % 8)) & 1);
  }

  BitWriter data_, strings_, handles_;
  std::uint64_t bitsize_at_ = 0;
  bool self_written_ = false, has_strings_ = false;
};

}  // namespace vx::bench
