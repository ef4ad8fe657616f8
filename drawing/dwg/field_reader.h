#pragma once
// The reading side of the field lists (objects/*.h): an IO whose methods are the DWG bit
// codes, decoding one object's data stream and, from io.HandleStream() on, its handle stream.
// Handle references come out as absolute handles (the relative codes resolved against the
// object's own handle); counts are checked against the size of the object before any list is
// made that long.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "drawing/dwg/bit_codes.h"
#include "drawing/dwg/bit_reader.h"

namespace vx::drawing::dwg {

class FieldReader {
 public:
  static constexpr bool kReading = true;

  // The object's bits [begin_bit, end_bit): type, data and handle stream, without its MS size.
  FieldReader(const std::uint8_t* file, std::size_t begin_bit, std::size_t end_bit, Version v)
      : version(v),
        file_(file),
        begin_(begin_bit),
        end_(end_bit),
        data_(file, begin_bit, end_bit, v),
        handles_(file, end_bit, end_bit, v) {}

  Version version;

  VX_DWG_INLINE BitReader& Stream() { return in_handles_ ? handles_ : data_; }
  Handle Self() const { return self_; }

  VX_DWG_INLINE void B(bool& v) { v = Stream().B(); }
  VX_DWG_INLINE void BB(std::uint8_t& v) { v = Stream().BB(); }
  void B3(std::uint8_t&) { FormatFail("a 3B value, which R13 to R2000 files do not hold"); }
  VX_DWG_INLINE void BS(std::uint16_t& v) { v = Stream().BS(); }
  VX_DWG_INLINE void BL(std::uint32_t& v) { v = Stream().BL(); }
  void BLL(std::uint64_t&) { FormatFail("a BLL value, which R13 to R2000 files do not hold"); }
  VX_DWG_INLINE void BD(double& v) { v = Stream().BD(); }
  VX_DWG_INLINE void RC(std::uint8_t& v) { v = Stream().RC(); }
  VX_DWG_INLINE void RS(std::uint16_t& v) { v = Stream().RS(); }
  VX_DWG_INLINE void RL(std::uint32_t& v) { v = Stream().RL(); }
  VX_DWG_INLINE void RD(double& v) { v = Stream().RD(); }
  VX_DWG_INLINE void MC(std::int64_t& v) { v = Stream().MC(); }
  VX_DWG_INLINE void UMC(std::uint64_t& v) { v = Stream().UMC(); }
  VX_DWG_INLINE void MS(std::uint32_t& v) { v = Stream().MS(); }
  VX_DWG_INLINE void H(Handle& h, RefCode code) {
    HandleRef r = Stream().H();
    if (code == RefCode::kSelf && !have_self_) {
      self_ = r.value;
      have_self_ = true;
      h = r.value;
      return;
    }
    h = Resolve(r, self_);
  }
  VX_DWG_INLINE void TV(std::string& s) { s = Stream().TV(); }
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
    handles_ = BitReader(file_, begin_ + bits, end_, version);
  }
  void HandleStream() { in_handles_ = true; }
  [[noreturn]] void Unsupported(const char* what) { FormatFail(std::string("an unsupported ") + what); }

 private:
  static Vec3 Vec(const Point& p) { return Vec3{p.x, p.y, p.z}; }

  const std::uint8_t* file_;
  std::size_t begin_, end_;
  BitReader data_;
  BitReader handles_;
  bool in_handles_ = false;
  bool have_self_ = false;
  Handle self_ = 0;
};

}  // namespace vx::drawing::dwg
