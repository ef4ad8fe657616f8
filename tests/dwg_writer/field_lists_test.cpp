// The field lists read back what they wrote: a small reading IO (decoding each bit code as the
// format defines it, independently of BitWriter) runs the same field lists over the bytes the
// writer made, for objects whose optional parts depend on their values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "drawing/dwg/bits/bit_writer.h"
#include "drawing/dwg/objects/block_header.h"
#include "drawing/dwg/objects/hatch.h"
#include "drawing/dwg/objects/header_variables.h"
#include "drawing/dwg/objects/insert.h"
#include "drawing/dwg/objects/lwpolyline.h"
#include "drawing/dwg/objects/ltype.h"
#include "drawing/dwg/objects/text.h"

namespace vx::drawing::dwg {
namespace {

// A cursor over the writer's bits whose methods bear the names a field list calls, so one list can
// drive writer and reader alike. Each code overwrites the field passed by reference. Mismatches
// are recorded as test failures rather than thrown, so reading goes on after one.
class TestReader {
 public:
  static constexpr bool kReading = true;
  Version version = Version::R2000;

  // Keeps a bare pointer into the writer's buffer, so the writer must outlive the reader. The end
  // is a bit position, not a byte count, so AtEnd notices even one bit left over.
  explicit TestReader(const BitWriter& w) : data_(w.Data().data()), end_(w.BitPosition()) {}
  bool AtEnd() const { return pos_ == end_; }

  void B(bool& v) { v = Bit(); }
  void BB(std::uint8_t& v) { v = static_cast<std::uint8_t>(Take(2)); }
  void RC(std::uint8_t& v) { v = static_cast<std::uint8_t>(Take(8)); }
  void RS(std::uint16_t& v) { v = static_cast<std::uint16_t>(Raw(2)); }
  void RL(std::uint32_t& v) { v = static_cast<std::uint32_t>(Raw(4)); }
  void RD(double& v) { v = Double(Raw(8)); }
  // A two-bit code picks the length: the bits 01 and then 00000111 give 7 in ten bits, while 0 and
  // 256 need no data at all.
  void BS(std::uint16_t& v) {
    switch (Take(2)) {
      case 0: v = static_cast<std::uint16_t>(Raw(2)); break;
      case 1: v = static_cast<std::uint16_t>(Take(8)); break;
      case 2: v = 0; break;
      default: v = 256; break;
    }
  }
  void BL(std::uint32_t& v) {
    switch (Take(2)) {
      case 0: v = static_cast<std::uint32_t>(Raw(4)); break;
      case 1: v = static_cast<std::uint32_t>(Take(8)); break;
      case 2: v = 0; break;
      // Unlike BS, this code has no value for 3; meeting it usually means an earlier field was
      // read at the wrong length.
      default: ADD_FAILURE() << "BL code 3"; break;
    }
  }
  void BD(double& v) {
    switch (Take(2)) {
      case 0: v = Double(Raw(8)); break;
      case 1: v = 1.0; break;
      case 2: v = 0.0; break;
      default: ADD_FAILURE() << "BD code 3"; break;
    }
  }
  // Patches the bytes of the default rather than adding a difference. With a default of 1.0
  // (0x3FF0000000000000), code 1 and a raw value of 1 give 0x3FF0000000000001, the next double
  // above 1.0.
  void DD(double& v, double dflt) {
    std::uint64_t d = Bits64(dflt);
    switch (Take(2)) {
      case 0: break;
      case 1: d = (d & 0xFFFFFFFF00000000ull) | Raw(4); break;
      case 2: {
        // Bytes 4 and 5 come before the low four in the stream. They are read in a statement of
        // their own because the operands of | have no fixed order of evaluation.
        const std::uint64_t b45 = Raw(2);
        d = (d & 0xFFFF000000000000ull) | (b45 << 32) | Raw(4);
        break;
      }
      default: d = Raw(8); break;
    }
    v = Double(d);
  }
  void BT(double& v) {
    if (Bit()) {
      v = 0;
    } else {
      BD(v);
    }
  }
  // A single set bit stands for the default extrusion, +Z; otherwise three BD values follow.
  void BE(Vec3& v) {
    if (Bit()) {
      v = kUnitZ;
    } else {
      BD3(v);
    }
  }
  void CMC(std::uint16_t& v) { BS(v); }
  // The forms of later versions, which these R2000 objects never reach.
  void OT(std::uint16_t& v) { BS(v); }
  void BLL(std::uint64_t&) { ADD_FAILURE() << "BLL in an R2000 object"; }
  void HandlesApart() { ADD_FAILURE() << "a separate handle stream in an R2000 object"; }
  void RD2(Vec2& p) { RD(p.x), RD(p.y); }
  void RD3(Vec3& p) { RD(p.x), RD(p.y), RD(p.z); }
  void BD2(Vec2& p) { BD(p.x), BD(p.y); }
  void BD3(Vec3& p) { BD(p.x), BD(p.y), BD(p.z); }
  void DD2(Vec2& p, const Vec2& d) { DD(p.x, d.x), DD(p.y, d.y); }
  // The head byte holds the reference code in its high half and the byte count in its low half.
  // The bytes then come most significant first, unlike Raw: a count of 2 with 02 A5 gives 0x2A5,
  // and a count of 0 leaves the null handle.
  void H(Handle& h, RefCode code) {
    const auto head = Take(8);
    EXPECT_EQ(head >> 4, static_cast<unsigned>(code));
    h = 0;
    for (unsigned i = 0; i < (head & 15); ++i) h = (h << 8) | Take(8);
  }
  // A non-empty text ends with the NUL its length counts.
  void TV(std::string& s) {
    std::uint16_t n = 0;
    BS(n);
    Bytes(s, n);
    // An empty text has length 0 and no NUL, and back() on an empty string would be undefined.
    if (n > 0) {
      EXPECT_EQ(s.back(), '\0');
      s.pop_back();
    }
  }
  void Bytes(std::string& s, std::size_t n) {
    s.resize(n);
    for (char& c : s) c = static_cast<char>(Take(8));
  }
  template <class List>
  void Items(List& list, std::uint32_t n) {
    // Keeps a garbage count from a misread stream from causing a huge allocation. The assertion
    // returns from this method alone, so the list keeps its size and the caller carries on.
    ASSERT_LT(n, 100000u);
    list.resize(n);
  }
  void BitSize() {
    std::uint32_t v = 0;
    RL(v);
    bitsize_ = v;
  }
  void HandleStream() {
    // Where a list has stored a bit size, the handles must begin exactly there. Positions count
    // from the object's start because RoundTrip gives each object a new writer.
    if (bitsize_ != 0) {
      EXPECT_EQ(pos_, bitsize_);
    }
  }
  void Unsupported(const char* what) { ADD_FAILURE() << what; }

 private:
  // Most significant bit first: position 10 is in byte 1, shifted down by 5.
  unsigned Bit() {
    EXPECT_LT(pos_, end_);
    const unsigned b = (data_[pos_ / 8] >> (7 - pos_ % 8)) & 1;
    ++pos_;
    return b;
  }
  unsigned Take(int n) {
    unsigned v = 0;
    while (n-- > 0) v = (v << 1) | Bit();
    return v;
  }
  std::uint64_t Raw(int bytes) {  // little-endian
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(Take(8)) << (8 * i);
    return v;
  }
  // Copies the bit pattern, since a pointer cast would break the aliasing rules. Raw builds the
  // integer by value, so the host's byte order does not matter.
  static double Double(std::uint64_t u) {
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
  }
  static std::uint64_t Bits64(double d) {
    std::uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
  }
  const std::uint8_t* data_;
  std::uint64_t end_;
  std::uint64_t pos_ = 0;
  std::uint64_t bitsize_ = 0;
};

// Equal fields alone would not show that both passes agree on length, so the reader must also stop
// on the writer's last bit.
template <class T>
T RoundTrip(T object) {
  BitWriter w;
  Fields(w, object);
  TestReader r(w);
  // Starts from defaults, so a value lost on the way shows up as its default instead of the
  // original.
  T back{};
  // Gives the new object its type before its list runs. The requires test drops the line at
  // compile time for objects without this member path, such as the header variables.
  if constexpr (requires { back.common.prefix.type; }) back.common.prefix.type = object.common.prefix.type;
  Fields(r, back);
  EXPECT_TRUE(r.AtEnd());
  return back;
}

// The neighbours 0x2A4 and 0x2A6 are set with nolinks false so that the links are stored
// explicitly; the insert test checks one of them.
EntityCommon Common(ObjectType type) {
  EntityCommon c;
  c.prefix.type = static_cast<std::uint16_t>(type);
  c.prefix.handle = 0x2A5;
  c.color = 3;
  c.layer = 0x10;
  c.ltype_flags = kStyleHandle;
  c.ltype = 0x16;
  c.lineweight = 11;
  c.prev = 0x2A4;
  c.next = 0x2A6;
  c.nolinks = false;
  return c;
}

// The scales cover all ones, three equal values, x alone at one, no shortcut, and a mirrored x
// that must not spread to y and z. Exact comparison is right because doubles travel as bit
// patterns.
TEST(FieldLists, InsertScalesReadBackForEachScaleFlag) {
  for (Vec3 scale : {Vec3{1, 1, 1}, Vec3{2, 2, 2}, Vec3{1, 3, 4}, Vec3{2, 3, 1}, Vec3{-1, 1, 1}}) {
    InsertObject o;
    o.common = Common(ObjectType::kInsert);
    o.insertion = {1.5, -2, 0.25};
    o.scale = scale;
    o.rotation = 0.7;
    o.block_header = 0x40;
    const InsertObject back = RoundTrip(o);
    EXPECT_EQ(back.scale, scale);
    EXPECT_EQ(back.insertion, o.insertion);
    EXPECT_EQ(back.block_header, 0x40u);
    EXPECT_EQ(back.common.prev, 0x2A4u);
    EXPECT_EQ(back.common.ltype, 0x16u);
  }
}

// The first text leaves its optional fields at their defaults, the second sets them; a field
// wrongly left out would come back as its default.
TEST(FieldLists, TextLeavesOutOnlyDefaultFields) {
  TextObject o;
  o.common = Common(ObjectType::kText);
  o.insertion = {10, 20};
  o.height = 2.5;
  o.text = "abc";
  o.style = 0x11;
  TextObject all = o;
  all.elevation = 3;
  all.alignment = {11, 21};
  all.oblique = 0.1;
  all.rotation = 1.2;
  all.width_factor = 0.8;
  all.generation = 2;
  all.horizontal = 1;
  all.vertical = 3;
  for (const TextObject& t : {o, all}) {
    const TextObject b = RoundTrip(t);
    EXPECT_EQ(b.elevation, t.elevation);
    EXPECT_EQ(b.alignment, t.alignment);
    EXPECT_EQ(b.rotation, t.rotation);
    EXPECT_EQ(b.width_factor, t.width_factor);
    EXPECT_EQ(b.vertical, t.vertical);
    EXPECT_EQ(b.text, "abc");
    EXPECT_EQ(b.style, 0x11u);
  }
}

TEST(FieldLists, PolylinePointsBulgesAndWidthsReadBack) {
  LwpolylineObject o;
  o.common = Common(ObjectType::kLwpolyline);
  // The coordinates exercise the default-based doubles: 1e6 repeats exactly, -3.25 and -3.25000001
  // differ just in their low four bytes, and 1e-9 shares no leading bytes with 0.
  o.points = {{0, 0}, {1e-9, 5}, {1e6, -3.25}, {1e6, -3.25000001}};
  o.bulges = {0, 0.5, -1, 0};
  o.widths = {{0, 1}, {1, 1}, {2, 0}, {0, 0}};
  // The flags must agree with the lists filled above, which hold one bulge and one width pair for
  // each of the four points.
  o.flag = kLwBulges | kLwWidths | kLwClosed | kLwElevation;
  o.elevation = 7;
  const LwpolylineObject b = RoundTrip(o);
  EXPECT_EQ(b.points, o.points);
  EXPECT_EQ(b.bulges, o.bulges);
  ASSERT_EQ(b.widths.size(), 4u);
  EXPECT_EQ(b.widths[2].start, 2);
  EXPECT_EQ(b.elevation, 7);
}

// One path is a polyline with bulges, the other a list of typed edges with a boundary handle, so
// both layouts pass through one object. The fill is not solid, so that its pattern line counts.
TEST(FieldLists, HatchPathsAndPatternLinesReadBack) {
  HatchObject o;
  o.common = Common(ObjectType::kHatch);
  HatchPathRecord poly;
  poly.has_bulges = true;
  poly.vertices = {{{0, 0}, 0}, {{4, 0}, 0.25}, {{4, 3}, 0}};
  HatchPathRecord edges;
  edges.flags = kPathExternal;
  HatchEdgeRecord line, arc;
  line.a = {0, 0}, line.b = {1, 1};
  arc.type = static_cast<std::uint8_t>(EdgeType::kArc);
  arc.a = {1, 1}, arc.radius_or_ratio = 2, arc.start_angle = 0.5, arc.end_angle = 2, arc.ccw = false;
  edges.edges = {line, arc};
  edges.boundary = {0x99};
  o.paths = {poly, edges};
  o.name = "ANSI31";
  o.solid = false;
  o.angle = 0.785;
  o.scale = 24;
  o.lines = {{0.785, {0, 0}, {-2.1, 2.1}, {1, -0.5}}};
  const HatchObject b = RoundTrip(o);
  ASSERT_EQ(b.paths.size(), 2u);
  EXPECT_EQ(b.paths[0].vertices[1].bulge, 0.25);
  EXPECT_EQ(b.paths[1].edges[1].radius_or_ratio, 2);
  EXPECT_FALSE(b.paths[1].edges[1].ccw);
  EXPECT_EQ(b.paths[1].boundary, std::vector<Handle>{0x99});
  ASSERT_EQ(b.lines.size(), 1u);
  EXPECT_EQ(b.lines[0].dashes, (std::vector<double>{1, -0.5}));
  EXPECT_EQ(b.name, "ANSI31");
}

TEST(FieldLists, BlockHeaderInsertsAndLinetypeDashesReadBack) {
  BlockHeaderObject h;
  // Table records keep their common part under entry, so the type is set here by hand instead of
  // through Common.
  h.entry.common.prefix.type = static_cast<std::uint16_t>(ObjectType::kBlockHeader);
  h.entry.name = "Hole";
  h.inserts = {0x50, 0x51, 0x52};
  h.first_entity = 0x30, h.last_entity = 0x31, h.layout = 0;
  const BlockHeaderObject hb = RoundTrip(h);
  EXPECT_EQ(hb.inserts, h.inserts);
  EXPECT_EQ(hb.last_entity, 0x31u);
  LtypeObject t;
  t.entry.common.prefix.type = static_cast<std::uint16_t>(ObjectType::kLtype);
  t.dashes.resize(3);
  // Just the middle dash differs from the default, so a shift by one element would show.
  t.dashes[1].length = -1.25;
  const LtypeObject tb = RoundTrip(t);
  ASSERT_EQ(tb.dashes.size(), 3u);
  EXPECT_EQ(tb.dashes[1].length, -1.25);
}

// The values mix handles, doubles, a short and a text, so a variable read at the wrong length
// would disturb those after it. The seed 0x12345 needs three handle bytes.
TEST(FieldLists, HeaderVariablesReadBack) {
  HeaderVariables h;
  h.handseed = 0x12345;
  h.extmax = {100, 50, 0};
  h.insunits = 4;
  h.fingerprint_guid = "{G}";
  h.ltype_continuous = 0x16;
  const HeaderVariables b = RoundTrip(h);
  EXPECT_EQ(b.handseed, 0x12345u);
  EXPECT_EQ(b.extmax, h.extmax);
  EXPECT_EQ(b.insunits, 4);
  EXPECT_EQ(b.fingerprint_guid, "{G}");
  EXPECT_EQ(b.ltype_continuous, 0x16u);
}

}  // namespace
}  // namespace vx::drawing::dwg
