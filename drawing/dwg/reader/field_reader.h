#pragma once
// The reading side of the field lists (objects/*.h): an IO whose methods are the DWG bit
// codes, decoding one object's data stream and, from io.HandleStream() on, its handle stream.
// From R2007 an object's texts are in a third stream, found backwards from the end of its
// data (a flag bit, then its size in one or two shorts before it); TV reads them from there.
// Handle references come out as absolute handles (the relative codes resolved against the
// object's own handle); counts are checked against the size of the object before any list is
// made that long.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "drawing/dwg/bits/bit_codes.h"
#include "drawing/dwg/bits/bit_reader.h"

namespace vx::drawing::dwg {

class FieldReader {
 public:
  static constexpr bool kReading = true;

  static constexpr std::size_t kHandlesFromBitSize = ~std::size_t{0};

  // The object's bits [begin_bit, end_bit): type, data and handle stream, without its size.
  // Where the handle stream starts comes from the framing (R2010+: `handles_bit`) or from the
  // data's bit size (io.BitSize()).
  // `readable`: the size of the buffer `file` points into (BitReader).
  FieldReader(const std::uint8_t* file, std::size_t begin_bit, std::size_t end_bit, Version v,
              std::size_t handles_bit = kHandlesFromBitSize, std::size_t readable = 0)
      : version(v),
        file_(file),
        begin_(begin_bit),
        end_(end_bit),
        readable_(readable),
        cur_(file, begin_bit, end_bit, v, readable),
        handles_(file, end_bit, end_bit, v, readable),
        strings_(file, end_bit, end_bit, v, readable) {
    if (handles_bit != kHandlesFromBitSize) {
      if (handles_bit < begin_bit || handles_bit > end_bit) FormatFail("its handle stream lies outside the object");
      SplitAt(handles_bit);
    }
  }

  Version version;

  // The stream being read: the data, then from io.HandleStream() on the handles.
  VX_DWG_INLINE BitReader& Stream() { return cur_; }
  Handle Self() const { return self_; }

  VX_DWG_INLINE void B(bool& v) { v = Stream().B(); }
  VX_DWG_INLINE void BB(std::uint8_t& v) { v = Stream().BB(); }
  VX_DWG_INLINE void OT(std::uint16_t& v) { v = Stream().OT(); }
  VX_DWG_INLINE void BS(std::uint16_t& v) { v = Stream().BS(); }
  VX_DWG_INLINE void BL(std::uint32_t& v) { v = Stream().BL(); }
  void BLL(std::uint64_t& v) { v = Stream().BLL(); }
  VX_DWG_INLINE void BD(double& v) { v = Stream().BD(); }
  VX_DWG_INLINE void RC(std::uint8_t& v) { v = Stream().RC(); }
  VX_DWG_INLINE void RS(std::uint16_t& v) { v = Stream().RS(); }
  VX_DWG_INLINE void RL(std::uint32_t& v) { v = Stream().RL(); }
  VX_DWG_INLINE void RD(double& v) { v = Stream().RD(); }
  VX_DWG_INLINE void MC(std::int64_t& v) { v = Stream().MC(); }
  VX_DWG_INLINE void UMC(std::uint64_t& v) { v = Stream().UMC(); }
  VX_DWG_INLINE void MS(std::uint32_t& v) { v = Stream().MS(); }
  VX_DWG_INLINE void H(Handle& h, RefCode code) {
    // Apart (the header of R2007+), references are in the handle stream; the next free
    // handle, coded as an object's own, stays in the data.
    HandleRef r = (apart_ && !in_handles_ && code != RefCode::kSelf) ? handles_.H() : Stream().H();
    if (code == RefCode::kSelf && !have_self_) {
      self_ = r.value;
      have_self_ = true;
      h = r.value;
      return;
    }
    h = Resolve(r, self_);
  }
  VX_DWG_INLINE void TV(std::string& s) {
    if (version < Version::R2007) s = Stream().TV();
    else s = has_strings_ ? strings_.TU() : std::string();
  }
  VX_DWG_INLINE void DD(double& v, double dflt) { v = Stream().DD(dflt); }
  VX_DWG_INLINE void BT(double& v) { v = Stream().BT(); }
  VX_DWG_INLINE void BE(Vec3& v) { v = Vec(Stream().BE()); }
  VX_DWG_INLINE void CMC(std::uint16_t& v) { v = Stream().BS(); }
  VX_DWG_INLINE void RD2(Vec2& v) {
    v.x = Stream().RD();
    v.y = Stream().RD();
  }
  VX_DWG_INLINE void RD3(Vec3& v) {
    v.x = Stream().RD();
    v.y = Stream().RD();
    v.z = Stream().RD();
  }
  VX_DWG_INLINE void BD2(Vec2& v) {
    v.x = Stream().BD();
    v.y = Stream().BD();
  }
  VX_DWG_INLINE void BD3(Vec3& v) { v = Vec(Stream().BD3()); }
  VX_DWG_INLINE void DD2(Vec2& v, const Vec2& dflt) {
    v.x = Stream().DD(dflt.x);
    v.y = Stream().DD(dflt.y);
  }
  void Bytes(std::string& s, std::size_t n) {
    if (n > Stream().Remaining() / 8) FormatFail("a byte count beyond the end of its object");
    s.resize(n);
    Stream().ReadBytes(reinterpret_cast<std::uint8_t*>(s.data()), n);
  }
  // Every item of a list takes at least two bits of the object, and no list may take more
  // memory than a bound far above any real drawing's.
  template <class T>
  void Items(std::vector<T>& list, std::size_t n) {
    constexpr std::size_t kMaxListBytes = std::size_t{256} << 20;
    if (n > (end_ - begin_) / 2 || n > kMaxListBytes / sizeof(T)) FormatFail("a count beyond the size of its object");
    list.resize(n);
  }
  void BitSize() {
    std::uint32_t bits = Stream().RL();
    if (bits > end_ - begin_) FormatFail("its data size reaches beyond the object");
    SplitAt(begin_ + bits);
  }
  void HandleStream() {
    if (in_handles_) return;
    data_rest_ = cur_.Remaining();
    cur_ = handles_;
    in_handles_ = true;
  }
  void HandlesApart() { apart_ = true; }
  // Bits left in the data stream (which, from R2007, ends where the texts begin).
  std::size_t DataRemaining() const { return in_handles_ ? data_rest_ : cur_.Remaining(); }
  [[noreturn]] void Unsupported(const char* what) { FormatFail(std::string("an unsupported ") + what); }

 private:
  static Vec3 Vec(const Point& p) { return Vec3{p.x, p.y, p.z}; }

  // The data ends and the handle stream begins at `bit`. From R2007 the bit before it says
  // whether the object has texts; if so, the short before it is their size in bits (with its
  // top bit set, the short before that holds the high part), and they end there.
  void SplitAt(std::size_t bit) {
    handles_ = BitReader(file_, bit, end_, version, readable_);
    if (version < Version::R2007) return;
    const std::size_t from = cur_.Position();
    if (bit <= from) FormatFail("its data leave no room for its text flag");
    const std::size_t flag = bit - 1;
    std::size_t data_end = flag;
    if (BitReader(file_, flag, bit, version).B()) {
      constexpr std::size_t kSizeBits = 16;
      constexpr std::uint32_t kHighPart = 0x8000;
      if (flag - from < kSizeBits) FormatFail("its text size lies before its data");
      std::size_t at = flag - kSizeBits;
      std::uint32_t size = BitReader(file_, at, flag, version).RS();
      if (size & kHighPart) {
        if (at - from < kSizeBits) FormatFail("its text size lies before its data");
        at -= kSizeBits;
        size = (size & (kHighPart - 1)) | static_cast<std::uint32_t>(BitReader(file_, at, at + kSizeBits, version).RS()) << 15;
      }
      if (size > at - from) FormatFail("its texts reach before its data");
      data_end = at - size;
      strings_ = BitReader(file_, data_end, at, version, readable_);
      has_strings_ = true;
    }
    cur_ = BitReader(file_, from, data_end, version, readable_);
  }

  const std::uint8_t* file_;
  std::size_t begin_, end_;
  std::size_t readable_;
  BitReader cur_;
  BitReader handles_;
  BitReader strings_;
  bool has_strings_ = false;
  bool in_handles_ = false;
  std::size_t data_rest_ = 0;  // bits the data stream had left when the handles began
  bool apart_ = false;
  bool have_self_ = false;
  Handle self_ = 0;
};

}  // namespace vx::drawing::dwg
