#pragma once
// Field lists of the objects and entities the reader takes in, in file order, over an IO whose
// methods are the DWG data type codes (BitReader). Versions R13 to R2000 differ where
// `io.version` is tested. Only the data part is listed here; the handle references that follow
// in the handle stream are read where the objects are assembled (dwg_reader.cpp).
#include <cstdint>
#include <string>
#include <vector>

#include "drawing/dwg/bit_reader.h"
#include "drawing/dwg/dwg_version.h"
#include "platform/values.h"

namespace vx::drawing::dwg {

template <class IO>
bool R2000Plus(const IO& io) {
  return io.version >= Version::R2000;
}

// ---- entities -------------------------------------------------------------------------------

struct LineFields {
  Point start, end;
  double thickness = 0;
  Point extrusion{0, 0, 1};
};
template <class IO>
void Fields(IO& io, LineFields& f) {
  if (R2000Plus(io)) {
    bool z_is_zero = io.B();
    f.start.x = io.RD();
    f.end.x = io.DD(f.start.x);
    f.start.y = io.RD();
    f.end.y = io.DD(f.start.y);
    if (!z_is_zero) {
      f.start.z = io.RD();
      f.end.z = io.DD(f.start.z);
    }
  } else {
    f.start = io.BD3();
    f.end = io.BD3();
  }
  f.thickness = io.BT();
  f.extrusion = io.BE();
}

struct CircleFields {
  Point center;
  double radius = 0, thickness = 0;
  Point extrusion{0, 0, 1};
  double start_angle = 0, end_angle = 0;  // arcs only
};
template <class IO>
void Fields(IO& io, CircleFields& f, bool arc) {
  f.center = io.BD3();
  f.radius = io.BD();
  f.thickness = io.BT();
  f.extrusion = io.BE();
  if (arc) {
    f.start_angle = io.BD();
    f.end_angle = io.BD();
  }
}

struct EllipseFields {
  Point center, major_axis, extrusion{0, 0, 1};
  double ratio = 1, start_param = 0, end_param = 0;
};
template <class IO>
void Fields(IO& io, EllipseFields& f) {
  f.center = io.BD3();
  f.major_axis = io.BD3();
  f.extrusion = io.BD3();
  f.ratio = io.BD();
  f.start_param = io.BD();
  f.end_param = io.BD();
}

struct PointFields {
  Point location;
  double thickness = 0;
  Point extrusion{0, 0, 1};
  double x_angle = 0;
};
template <class IO>
void Fields(IO& io, PointFields& f) {
  f.location = io.BD3();
  f.thickness = io.BT();
  f.extrusion = io.BE();
  f.x_angle = io.BD();
}

struct TextFields {
  double elevation = 0;
  Point insertion, alignment;
  Point extrusion{0, 0, 1};
  double thickness = 0, oblique = 0, rotation = 0, height = 0, width_factor = 1;
  std::string text;
  std::uint16_t generation = 0, halign = 0, valign = 0;
};
// Data flags of TEXT (R2000): a set bit means the value is not stored (it has its default).
enum TextDataFlag : std::uint8_t {
  kNoElevation = 0x01, kNoAlignment = 0x02, kNoOblique = 0x04, kNoRotation = 0x08,
  kNoWidthFactor = 0x10, kNoGeneration = 0x20, kNoHalign = 0x40, kNoValign = 0x80,
};
template <class IO>
void Fields(IO& io, TextFields& f) {
  if (R2000Plus(io)) {
    std::uint8_t flags = io.RC();
    if (!(flags & kNoElevation)) f.elevation = io.RD();
    f.insertion = io.RD2();
    f.alignment = f.insertion;
    if (!(flags & kNoAlignment)) f.alignment = io.DD2(f.insertion);
    f.extrusion = io.BE();
    f.thickness = io.BT();
    if (!(flags & kNoOblique)) f.oblique = io.RD();
    if (!(flags & kNoRotation)) f.rotation = io.RD();
    f.height = io.RD();
    if (!(flags & kNoWidthFactor)) f.width_factor = io.RD();
    f.text = io.TV();
    if (!(flags & kNoGeneration)) f.generation = io.BS();
    if (!(flags & kNoHalign)) f.halign = io.BS();
    if (!(flags & kNoValign)) f.valign = io.BS();
  } else {
    f.elevation = io.BD();
    f.insertion = io.RD2();
    f.alignment = io.RD2();
    f.extrusion = io.BD3();
    f.thickness = io.BD();
    f.oblique = io.BD();
    f.rotation = io.BD();
    f.height = io.BD();
    f.width_factor = io.BD();
    f.text = io.TV();
    f.generation = io.BS();
    f.halign = io.BS();
    f.valign = io.BS();
  }
  f.insertion.z = f.elevation;
  f.alignment.z = f.elevation;
}

struct MTextFields {
  Point insertion, extrusion{0, 0, 1}, x_axis{1, 0, 0};
  double rect_width = 0, height = 0;
  std::uint16_t attachment = 0, direction = 0;
  double extents_height = 0, extents_width = 0;
  std::string text;
};
template <class IO>
void Fields(IO& io, MTextFields& f) {
  f.insertion = io.BD3();
  f.extrusion = io.BD3();
  f.x_axis = io.BD3();
  f.rect_width = io.BD();
  f.height = io.BD();
  f.attachment = io.BS();
  f.direction = io.BS();
  f.extents_height = io.BD();
  f.extents_width = io.BD();
  f.text = io.TV();
  // Line spacing style, factor and an unknown bit (R2000) follow; nothing of ours needs them.
}

struct SolidFields {
  double thickness = 0, elevation = 0;
  Point corners[4];
  Point extrusion{0, 0, 1};
};
template <class IO>
void Fields(IO& io, SolidFields& f) {
  f.thickness = io.BT();
  f.elevation = io.BD();
  for (Point& c : f.corners) {
    c = io.RD2();
    c.z = f.elevation;
  }
  f.extrusion = io.BE();
}

// Scale flags of INSERT (R2000): how much of the scale is stored.
enum InsertScale : std::uint8_t { kScaleAll = 0, kScaleXIsOne = 1, kScaleUniform = 2, kScaleOne = 3 };

struct InsertFields {
  Point insertion, scale{1, 1, 1};
  double rotation = 0;
  Point extrusion{0, 0, 1};
  bool has_attributes = false;
  std::uint16_t columns = 1, rows = 1;  // MINSERT
  double column_spacing = 0, row_spacing = 0;
};
template <class IO>
void Fields(IO& io, InsertFields& f, bool minsert) {
  f.insertion = io.BD3();
  if (R2000Plus(io)) {
    switch (io.BB()) {
      case kScaleOne: f.scale = Point{1, 1, 1}; break;
      case kScaleXIsOne:
        f.scale.x = 1.0;
        f.scale.y = io.DD(1.0);
        f.scale.z = io.DD(1.0);
        break;
      case kScaleUniform:
        f.scale.x = io.RD();
        f.scale.y = f.scale.z = f.scale.x;
        break;
      default:
        f.scale.x = io.RD();
        f.scale.y = io.DD(f.scale.x);
        f.scale.z = io.DD(f.scale.x);
        break;
    }
  } else {
    f.scale = io.BD3();
  }
  f.rotation = io.BD();
  f.extrusion = io.BD3();
  f.has_attributes = io.B();
  if (minsert) {
    f.columns = io.BS();
    f.rows = io.BS();
    f.column_spacing = io.BD();
    f.row_spacing = io.BD();
  }
}

// POLYLINE_2D flags (DXF 70).
enum PolylineFlag : std::uint16_t {
  kPolylineClosed = 1, kPolylineCurveFit = 2, kPolylineSplineFit = 4, kPolyline3d = 8,
  kPolylineMesh = 16, kPolylinePolyface = 64,
};
// VERTEX flags (DXF 70).
enum VertexFlag : std::uint8_t { kVertexCurveFitExtra = 1, kVertexSplineFit = 8, kVertexSplineFrame = 16 };

struct Polyline2dFields {
  std::uint16_t flags = 0, curve_type = 0;
  double start_width = 0, end_width = 0, thickness = 0, elevation = 0;
  Point extrusion{0, 0, 1};
};
template <class IO>
void Fields(IO& io, Polyline2dFields& f) {
  f.flags = io.BS();
  f.curve_type = io.BS();
  f.start_width = io.BD();
  f.end_width = io.BD();
  f.thickness = io.BT();
  f.elevation = io.BD();
  f.extrusion = io.BE();
}

struct Polyline3dFields {
  std::uint8_t curve_type = 0, flags = 0;
};
template <class IO>
void Fields(IO& io, Polyline3dFields& f) {
  f.curve_type = io.RC();
  f.flags = io.RC();
}

struct PolyfaceFields {
  std::uint16_t vertex_count = 0, face_count = 0;
};
template <class IO>
void Fields(IO& io, PolyfaceFields& f) {
  f.vertex_count = io.BS();
  f.face_count = io.BS();
}

struct Vertex2dFields {
  std::uint8_t flags = 0;
  Point point;
  double start_width = 0, end_width = 0, bulge = 0, tangent = 0;
};
template <class IO>
void Fields(IO& io, Vertex2dFields& f) {
  f.flags = io.RC();
  f.point = io.BD3();
  f.start_width = io.BD();
  if (f.start_width < 0) f.end_width = f.start_width = -f.start_width;
  else f.end_width = io.BD();
  f.bulge = io.BD();
  f.tangent = io.BD();
}

// VERTEX_3D, VERTEX_MESH and VERTEX_PFACE.
struct Vertex3dFields {
  std::uint8_t flags = 0;
  Point point;
};
template <class IO>
void Fields(IO& io, Vertex3dFields& f) {
  f.flags = io.RC();
  f.point = io.BD3();
}

struct FaceFields {
  std::int16_t index[4] = {0, 0, 0, 0};
};
template <class IO>
void Fields(IO& io, FaceFields& f) {
  for (std::int16_t& i : f.index) i = static_cast<std::int16_t>(io.BS());
}

// LWPOLYLINE flags (not the DXF codes).
enum LwFlag : std::uint16_t {
  kLwExtrusion = 1, kLwThickness = 2, kLwConstantWidth = 4, kLwElevation = 8, kLwBulges = 16,
  kLwWidths = 32, kLwClosed = 512,
};
// No file of ours holds more vertices than this in one entity (a guard against counts that
// a damaged file makes up; the byte count of the object bounds them anyway).
struct LwPolylineFields {
  std::uint16_t flags = 0;
  double constant_width = 0, elevation = 0, thickness = 0;
  Point extrusion{0, 0, 1};
  std::vector<Point> points;
  std::vector<double> bulges;
};
template <class IO>
void Fields(IO& io, LwPolylineFields& f) {
  f.flags = io.BS();
  if (f.flags & kLwConstantWidth) f.constant_width = io.BD();
  if (f.flags & kLwElevation) f.elevation = io.BD();
  if (f.flags & kLwThickness) f.thickness = io.BD();
  if (f.flags & kLwExtrusion) f.extrusion = io.BD3();
  std::uint32_t points = io.BL();
  std::uint32_t bulges = (f.flags & kLwBulges) ? io.BL() : 0;
  std::uint32_t widths = (f.flags & kLwWidths) ? io.BL() : 0;
  // Each point takes at least 4 bits (two 2DD), each bulge and width 2: counts beyond the
  // remaining bits cannot be real.
  if (points > io.Remaining() / 4 || bulges > io.Remaining() / 2 || widths > io.Remaining() / 4)
    FormatFail("an LWPOLYLINE count beyond its object");
  f.points.reserve(points);
  for (std::uint32_t i = 0; i < points; ++i) {
    if (i == 0 || !R2000Plus(io)) f.points.push_back(io.RD2());
    else f.points.push_back(io.DD2(f.points.back()));
  }
  f.bulges.reserve(bulges);
  for (std::uint32_t i = 0; i < bulges; ++i) f.bulges.push_back(io.BD());
  for (std::uint32_t i = 0; i < widths; ++i) {
    io.BD();
    io.BD();
  }
}

// HATCH boundary path flags and edge types.
enum HatchPathFlag : std::uint32_t { kPathPolyline = 2 };
enum HatchEdge : std::uint8_t { kEdgeLine = 1, kEdgeArc = 2, kEdgeEllipse = 3, kEdgeSpline = 4 };

struct HatchFields {
  double elevation = 0;
  Point extrusion{0, 0, 1};
  std::string pattern;
  bool solid = false;
  std::vector<std::vector<Point>> loops;  // boundary loops as point lists (curves sampled)
};

// ---- table records and control objects ------------------------------------------------------

struct RecordFields {
  std::string name;
  bool flag64 = false, xref_dependent = false;
  std::uint16_t xref_index = 0;
};
template <class IO>
void Fields(IO& io, RecordFields& f) {
  f.name = io.TV();
  f.flag64 = io.B();
  f.xref_index = io.BS();
  f.xref_dependent = io.B();
}

// LAYER flags (R2000; R13 and R14 store them as single bits).
enum LayerFlag : std::uint16_t { kLayerFrozen = 1, kLayerOff = 2, kLayerFrozenNew = 4, kLayerLocked = 8 };

struct LayerFields {
  RecordFields record;
  std::uint16_t flags = 0;
  std::int32_t color = 7;
};
template <class IO>
void Fields(IO& io, LayerFields& f) {
  Fields(io, f.record);
  if (R2000Plus(io)) {
    f.flags = io.BS();
  } else {
    if (io.B()) f.flags |= kLayerFrozen;
    if (io.B()) f.flags |= kLayerOff;
    if (io.B()) f.flags |= kLayerFrozenNew;
    if (io.B()) f.flags |= kLayerLocked;
  }
  f.color = io.CMC();
}

struct LinetypeFields {
  RecordFields record;
  std::string description;
  double pattern_length = 0;
  std::vector<double> dashes;
};
template <class IO>
void Fields(IO& io, LinetypeFields& f) {
  Fields(io, f.record);
  f.description = io.TV();
  f.pattern_length = io.BD();
  io.RC();  // alignment, always 'A'
  std::uint8_t count = io.RC();
  for (std::uint8_t i = 0; i < count; ++i) {
    f.dashes.push_back(io.BD());
    io.BS();  // shape code
    io.RD();  // x offset
    io.RD();  // y offset
    io.BD();  // scale
    io.BD();  // rotation
    io.BS();  // shape flags
  }
}

struct BlockHeaderFields {
  RecordFields record;
  bool anonymous = false, has_attdefs = false, is_xref = false, overlaid = false;
  Point base;
  std::string xref_path;
  std::uint32_t insert_count = 0;  // R2000: insert handles at the end of the handle stream
};
template <class IO>
void Fields(IO& io, BlockHeaderFields& f) {
  Fields(io, f.record);
  f.anonymous = io.B();
  f.has_attdefs = io.B();
  f.is_xref = io.B();
  f.overlaid = io.B();
  if (R2000Plus(io)) io.B();  // loaded
  f.base = io.BD3();
  f.xref_path = io.TV();
  if (R2000Plus(io)) {
    while (io.RC() != 0) ++f.insert_count;
    io.TV();  // description
    std::uint32_t preview = io.BL();
    io.SkipBytes(preview);
  }
}

}  // namespace vx::drawing::dwg
