#pragma once
// The objects of a DWG file as the reader reaches them: by their position in the object map,
// each opened (frame and CRC checked) and read with its field list. It also knows every
// object's type and which objects have been taken into the document already.
//
// An object is framed as its size in bytes (MS), from R2010 the size of its handle stream in
// bits (MC, not counted in the size), its data and a CRC-16 over all of that.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "drawing/dwg/container/dwg_file_map.h"
#include "drawing/dwg/reader/field_reader.h"
#include "drawing/dwg/text/dwg_text.h"

namespace vx::drawing::dwg::reading {

// Object types with fixed numbers (R13 to R2000).
enum TypeCode : std::uint16_t {
  kText = 1, kAttrib = 2, kAttdef = 3, kBlock = 4, kEndblk = 5, kSeqend = 6, kInsert = 7,
  kMinsert = 8, kVertex2d = 0x0A, kVertex3d = 0x0B, kVertexMesh = 0x0C, kVertexPface = 0x0D,
  kVertexPfaceFace = 0x0E, kPolyline2d = 0x0F, kPolyline3d = 0x10, kArc = 0x11, kCircle = 0x12,
  kLine = 0x13, kDimensionFirst = 0x14, kDimensionLast = 0x1A, kPoint = 0x1B, k3dFace = 0x1C,
  kPolylinePface = 0x1D, kPolylineMesh = 0x1E, kSolid = 0x1F, kTrace = 0x20, kShape = 0x21,
  kViewport = 0x22, kEllipse = 0x23, kSpline = 0x24, kRegion = 0x25, k3dSolid = 0x26, kBody = 0x27,
  kRay = 0x28, kXline = 0x29, kDictionary = 0x2A, kOleFrame = 0x2B, kMText = 0x2C, kLeader = 0x2D,
  kTolerance = 0x2E, kMLine = 0x2F, kMlinestyleType = 0x49, kBlockHeader = 0x31, kLayer = 0x33, kLinetype = 0x39,
  kAppid = 0x43, kStyleRecord = 0x35, kVportRecord = 0x41, kDimstyleRecord = 0x45,
  kOle2Frame = 0x4A, kLwPolyline = 0x4D, kHatch = 0x4E, kLayoutType = 0x52, kFirstClass = 500,
};

// DXF names of the fixed entity types, for those kept as "other" entities and for messages.
struct TypeName {
  std::uint16_t type;
  const char* name;
};
inline constexpr TypeName kOtherEntityNames[] = {
    {kAttrib, "ATTRIB"},   {kAttdef, "ATTDEF"},       {k3dFace, "3DFACE"},   {kPolylineMesh, "POLYLINE"},
    {kTrace, "TRACE"},     {kShape, "SHAPE"},         {kViewport, "VIEWPORT"}, {kSpline, "SPLINE"},
    {kRegion, "REGION"},   {k3dSolid, "3DSOLID"},     {kBody, "BODY"},       {kRay, "RAY"},
    {kXline, "XLINE"},     {kOleFrame, "OLEFRAME"},   {kLeader, "LEADER"},   {kTolerance, "TOLERANCE"},
    {kMLine, "MLINE"},     {kOle2Frame, "OLE2FRAME"},
};

// "1A2B": a handle as messages name it.
std::string Hex(std::uint64_t v);

class ObjectSource {
 public:
  explicit ObjectSource(const FileMap& map);

  const FileMap& Map() const { return map_; }
  Version FileVersion() const { return map_.version; }
  // The code page of the file's texts (R13 to R2004), from its header; 1252 when we have no
  // table of the one it names.
  const CodePage* FileCodePage() const { return code_page_; }
  std::size_t Count() const { return map_.objects.size(); }
  std::uint64_t HandleAt(std::size_t i) const { return map_.objects[i].handle; }
  // The type of object i (LWPOLYLINE and HATCH classes as their fixed numbers; 0 unreadable).
  std::uint16_t TypeAt(std::size_t i) const { return types_[i]; }
  bool IsEntityType(std::uint16_t type) const;
  // The DXF name of an entity type we keep only as an "other" entity.
  std::string DxfNameOf(std::uint16_t type) const;

  // Position of a handle, trying the one after `hint` first (chains mostly run in order).
  std::ptrdiff_t FindNear(std::uint64_t handle, std::ptrdiff_t hint) const;

  // Opens object i for its field list.
  FieldReader Open(std::size_t i) const;
  // Reads object i with the field list of T, compiled into this call whole so that the
  // reading position stays in registers.
  template <class T>
  [[gnu::flatten]] T Read(std::size_t i) const {
    const FieldReader opened = Open(i);
    FieldReader io = opened;  // a copy whose address no other function sees
    T object;
    Fields(io, object);
    return object;
  }

  // Marks object i as taken into the document; false when it was taken before.
  bool Claim(std::size_t i) {
    if (taken_[i]) return false;
    taken_[i] = true;
    return true;
  }

 private:
  std::uint16_t FixedType(std::uint16_t type) const;

  std::span<const std::uint8_t> bytes_;  // what the object offsets count from
  const FileMap& map_;
  std::vector<std::uint16_t> types_;
  std::vector<bool> taken_;
  const CodePage* code_page_;
};

}  // namespace vx::drawing::dwg::reading
