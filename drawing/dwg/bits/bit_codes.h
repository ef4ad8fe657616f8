#pragma once
// The bit codes of DWG R13 to R2018 files, as the method names of one IO concept.
//
// Every object type has one field list (objects/*.h): a function template
//     template <class IO> void Fields(IO& io, SomeObject& o);
// that names each field in file order with its bit code. The writer (BitWriter) passes an IO
// that encodes the values; a reader passes an IO that decodes into them. Both implement:
//
//   io.version                        Version of the file (field lists test it: a field that
//                                     versions add or drop is listed under its condition)
//   IO::kReading                      true for a reader (loops over counts resize their lists)
//   io.B(bool&)                       1 bit
//   io.BB(std::uint8_t&)              2 bits
//   io.OT(std::uint16_t&)             object type: a BS before R2010, then 2 bits and 1 or 2
//                                     bytes (0: RC, 1: RC + 0x1F0, 2 and 3: RS)
//   io.BS(std::uint16_t&)             bit short: 2-bit code then nothing, RC or RS
//   io.BL(std::uint32_t&)             bit long: 2-bit code then nothing, RC or RL
//   io.BLL(std::uint64_t&)            bit long long (R2010+): 3 bits of length, then that many
//                                     bytes, least significant first
//   io.BD(double&)                    bit double: 2-bit code then nothing or RD
//   io.RC(std::uint8_t&)              raw char, 8 bits
//   io.RS(std::uint16_t&)             raw short, little-endian
//   io.RL(std::uint32_t&)             raw long, little-endian
//   io.RD(double&)                    raw IEEE double, little-endian
//   io.MC(std::int64_t&)              modular char, signed
//   io.UMC(std::uint64_t&)            modular char, unsigned
//   io.MS(std::uint32_t&)             modular short
//   io.H(Handle&, RefCode)            handle reference: 4-bit code, 4-bit length, bytes (most
//                                     significant first). The field list names the kind of
//                                     reference; the value is always the absolute handle (a
//                                     reader resolves the relative codes 6, 8, A, C).
//   io.TV(std::string&)               text: BS length, then the bytes (code page of the file);
//                                     from R2007 BS length and UTF-16LE characters, kept in the
//                                     object's string stream (a reader gives UTF-8 for these)
//   io.DD(double&, double dflt)       bit double with a default
//   io.BT(double&)                    thickness: R2000 1 bit (0.0) or BD; R13-R14 a BD
//   io.BE(Vec3&)                      extrusion: R2000 1 bit (0,0,1) or 3BD; R13-R14 3BD
//   io.CMC(std::uint16_t&)            colour: a BS index in R13 to R2000 (from R2004 the
//                                     objects' colours are CmColor fields, entities' the ENC
//                                     fields of objects/common.h)
//   io.RD2(Vec2&), io.RD3(Vec3&)      "2RD", "3RD": raw doubles
//   io.BD2(Vec2&), io.BD3(Vec3&)      "2BD", "3BD": bit doubles
//   io.DD2(Vec2&, const Vec2& dflt)   "2DD": two bit doubles with defaults
//   io.Bytes(std::string&, size)      raw bytes (preview data, EED)
//   io.Items(vector&, count)          after a count was coded: a reader resizes the list to
//                                     count (refusing absurd counts), a writer checks it
//   io.BitSize()                      the RL "size of the data in bits": a writer reserves it
//                                     and fills it in at HandleStream(); a reader reads it
//   io.Unsupported(const char* what)  a layout the field list does not cover (a writer or
//                                     reader raises CadError)
//   io.HandleStream()                 the data part ends here and the handle stream begins
//                                     (R2000: at the object's bit size; a writer records it)
//   io.HandlesApart()                 from here on handle references go to the handle stream
//                                     while the data goes on (the header variables of R2007+)
#include <cstdint>

namespace vx::drawing::dwg {

// File versions this family of field lists covers, oldest first (field lists compare them).
enum class Version : std::uint8_t { R13, R14, R2000, R2004, R2007, R2010, R2013, R2018 };

// An absolute handle value; 0 is the null handle.
using Handle = std::uint64_t;

// The kinds of handle reference (the 4-bit code of an H field).
enum class RefCode : std::uint8_t {
  kSelf = 0,         // an object's own handle, and references without an owner kind
  kSoftOwner = 2,
  kHardOwner = 3,
  kSoftPointer = 4,
  kHardPointer = 5,
};

struct Vec2 {
  double x = 0, y = 0;
  friend bool operator==(const Vec2&, const Vec2&) = default;
};
struct Vec3 {
  double x = 0, y = 0, z = 0;
  friend bool operator==(const Vec3&, const Vec3&) = default;
};

inline constexpr Vec3 kUnitZ{0, 0, 1};

// Fixed object type numbers used by R13 to R2000 files.
enum class ObjectType : std::uint16_t {
  kText = 1,
  kAttrib = 2,
  kAttdef = 3,
  kBlock = 4,
  kEndblk = 5,
  kSeqend = 6,
  kInsert = 7,
  kMinsert = 8,
  kVertex2d = 10,
  kVertex3d = 11,
  kVertexMesh = 12,
  kVertexPface = 13,
  kVertexPfaceFace = 14,
  kPolyline2d = 15,
  kPolyline3d = 16,
  kArc = 17,
  kCircle = 18,
  kLine = 19,
  kDimensionOrdinate = 20,
  kDimensionLinear = 21,
  kDimensionAligned = 22,
  kDimensionAngular3Point = 23,
  kDimensionAngular2Line = 24,
  kDimensionRadius = 25,
  kDimensionDiameter = 26,
  kPoint = 27,
  kFace3d = 28,
  kPolylinePface = 29,
  kPolylineMesh = 30,
  kSolid = 31,
  kTrace = 32,
  kViewport = 34,
  kEllipse = 35,
  kSpline = 36,
  kRegion = 37,
  k3dSolid = 38,
  kBody = 39,
  kRay = 40,
  kXline = 41,
  kTolerance = 46,
  kMline = 47,
  kMtext = 44,
  kLeader = 45,
  kDictionary = 42,
  kBlockControl = 48,
  kBlockHeader = 49,
  kLayerControl = 50,
  kLayer = 51,
  kStyleControl = 52,
  kStyle = 53,
  kLtypeControl = 56,
  kLtype = 57,
  kViewControl = 60,
  kView = 61,
  kUcsControl = 62,
  kUcs = 63,
  kVportControl = 64,
  kVport = 65,
  kAppidControl = 66,
  kAppid = 67,
  kDimstyleControl = 68,
  kDimstyle = 69,
  kVxControl = 70,
  kVx = 71,
  kGroup = 72,
  kMlinestyle = 73,
  kLwpolyline = 77,
  kHatch = 78,
  kXrecord = 79,
};

// Object types of the classes section start here (type - 500 = position in the class list).
inline constexpr std::uint16_t kFirstClassType = 500;

}  // namespace vx::drawing::dwg
