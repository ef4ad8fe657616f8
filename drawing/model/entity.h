#pragma once
// The entities of a drawing document: plain data, one geometry record per kind.
// Variable-length parts (vertices, texts) live in pools of the document and are referred to
// by position, so that an entity stays small and a million of them stay cheap. The large and
// rare records (ellipse, insert, hatch, dimension, leader, spline) are kept in a box on the heap for the same reason: the
// geometry variant takes the size of its largest alternative.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "drawing/model/annotation.h"
#include "drawing/model/hatch.h"
#include "drawing/model/mesh.h"
#include "drawing/model/mline.h"
#include "drawing/model/spline.h"
#include "drawing/model/modeler.h"
#include "drawing/model/viewport.h"
#include "drawing/model/wipeout.h"
#include "platform/drawing_control.h"
#include "platform/values.h"

namespace vx::drawing {

// A range of a document pool.
struct PoolRange {
  std::uint32_t first = 0, count = 0;
};

struct LineGeom {
  Point start, end;
};
// Angles in radians, counter-clockwise from start to end. The radius is kept as it was given
// (it may be 0 or negative); NormalizedArc in geometry.h gives the drawn circle.
struct ArcGeom {
  Point center;
  double radius = 0, start_angle = 0, end_angle = 0;
};
struct CircleGeom {
  Point center;
  double radius = 0;
};
// An ellipse made by the add operation keeps the box extents it was given (x_extent,
// y_extent, signs included). Every ellipse has its semi-axes (semi_major along the rotation,
// semi_minor across it), the rotation of its major axis and its parameter range in radians
// (0 to 2 pi for a full ellipse).
struct EllipseGeom {
  Point center;
  double x_extent = 0, y_extent = 0;
  double semi_major = 0, semi_minor = 0, rotation = 0;
  double start_angle = 0, end_angle = 0;
  bool from_file = false;  // made by a reader rather than by the add operation
};
// Corner, width and height as given (the height is usually negative: the rectangle reaches
// down from the corner), turned by rotation (radians) about the corner.
struct RectangleGeom {
  Point corner;
  double width = 0, height = 0, rotation = 0;
};
// Vertices in the document's vertex pool, in order. A closed polyline read from a file has
// its first vertex repeated at the end; one made by the add operation holds its list as given.
// A polyline of a file may have widths: one entry a vertex in the vertex pool, x the width
// where the segment from that vertex starts and y where it ends (drawing units); none when
// every width is 0.
struct PolylineGeom {
  PoolRange vertices;
  bool closed = false;
  bool plines_3d = false;  // a 3D polyline read from a file
  PoolRange widths = {};
};
// A text: single- or multi-line, an attribute or its definition, as its layout says (a
// position in the document's layout pool, next to the text index so that the record packs
// into 48 bytes; 0 is a plain single-line text, text_layout.h). The point is the insertion
// point: the start of the baseline of a left-justified single-line text, the attachment point
// of a multi-line one.
struct TextGeom {
  std::uint32_t text = 0;    // in the document's text pool
  std::uint32_t layout = 0;  // in the document's text layout pool
  Point point;
  double height = 0, rotation = 0;
};
struct PointGeom {
  Point location;
};
// An insert of a block definition, with MINSERT's rows and columns.
struct InsertGeom {
  std::uint32_t block = 0;  // position in the document's block list
  Point insertion;
  Point scale{1, 1, 1};
  double rotation = 0;
  Point extrusion{0, 0, 1};
  std::int32_t columns = 1, rows = 1;
  double column_spacing = 0, row_spacing = 0;
};
// A polyface mesh: its vertices, then its faces as vertex numbers (from 1, negative for an
// invisible edge) stored four to an entry in the vertex pool's x, y, z, bulge.
struct PolyfaceGeom {
  PoolRange vertices;
  PoolRange faces;
};
// A polygon mesh (a POLYLINE with the mesh flag): M rows of N vertices in the vertex pool,
// row after row; its flags as DXF 70 gives them (16 the mesh, kPolygonMeshClosedM and
// kPolygonMeshClosedN), the smooth surface's densities and type (DXF 73 to 75) as read.
inline constexpr std::uint16_t kPolygonMeshClosedM = 1;
inline constexpr std::uint16_t kPolygonMeshClosedN = 32;
inline constexpr std::uint16_t kPolygonMeshFlag = 16;
struct PolygonMeshGeom {
  PoolRange vertices;
  std::uint16_t m = 0, n = 0;
  std::uint16_t flags = kPolygonMeshFlag;
  std::uint16_t m_density = 0, n_density = 0, surface_type = 0;
};
// A solid (filled triangle or quadrilateral): four corners in the vertex pool.
struct SolidGeom {
  PoolRange corners;
  bool trace = false;  // a TRACE: the same filled quadrilateral, kept as what it was
};
// A 3DFACE: four corners in the vertex pool (the fourth repeats the third for a triangle)
// and which of its edges are not drawn (bit k: the edge from corner k).
struct Face3dGeom {
  PoolRange corners;
  std::uint16_t invisible_edges = 0;
};
// An XLINE (a line through the base point, endless both ways) and a RAY (from the base point
// along the direction, endless one way). The direction is kept as read.
struct XlineGeom {
  Point base;
  Point direction{1, 0, 0};
};
struct RayGeom {
  Point base;
  Point direction{1, 0, 0};
};
// A TOLERANCE (feature control frame): its text of frame codes as the file holds them, at the
// insertion point along the x direction, in the plane of the extrusion.
struct ToleranceGeom {
  Point insertion;
  Point x_direction{1, 0, 0};
  Point extrusion{0, 0, 1};
  std::string text;
};
// A spline read from a file: SplineGeom of spline.h; a multiline: MlineGeom of mline.h; a
// wipeout: WipeoutGeom of wipeout.h; a REGION, 3DSOLID or BODY: ModelerGeom of modeler.h; a
// subdivision MESH: MeshGeom of mesh.h; a VIEWPORT of paper space: ViewportGeom of viewport.h.
// A hatch read from a file: HatchGeom of hatch.h (boundary loops, pattern, seed points).
// Dimensions and leaders read from files: DimensionGeom and LeaderGeom of annotation.h.
// Any other entity a reader met and carries: its DWG/DXF type name in the text pool.
struct OtherGeom {
  std::uint32_t type_name = 0;
};

// A record held on the heap: copied by value like the record itself, made from the record
// without a cast, so that code building a geometry does not see the box.
template <class T>
class Boxed {
 public:
  Boxed() : held_(std::make_unique<T>()) {}
  Boxed(T record) : held_(std::make_unique<T>(std::move(record))) {}  // NOLINT: implicit by design
  Boxed(const Boxed& other) : held_(std::make_unique<T>(*other.held_)) {}
  Boxed(Boxed&&) noexcept = default;
  Boxed& operator=(const Boxed& other) {
    if (this != &other) held_ = std::make_unique<T>(*other.held_);
    return *this;
  }
  Boxed& operator=(Boxed&&) noexcept = default;
  ~Boxed() = default;

  T& Get() { return *held_; }
  const T& Get() const { return *held_; }

 private:
  std::unique_ptr<T> held_;
};

using Geometry = std::variant<LineGeom, ArcGeom, CircleGeom, Boxed<EllipseGeom>, RectangleGeom,
                              PolylineGeom, TextGeom, PointGeom, Boxed<InsertGeom>, PolyfaceGeom,
                              SolidGeom, Boxed<HatchGeom>, OtherGeom, Boxed<DimensionGeom>,
                              Boxed<LeaderGeom>, Boxed<SplineGeom>, Face3dGeom, XlineGeom, RayGeom,
                              Boxed<ToleranceGeom>, Boxed<MlineGeom>, Boxed<WipeoutGeom>,
                              Boxed<ModelerGeom>, Boxed<MeshGeom>, PolygonMeshGeom, Boxed<ViewportGeom>>;

// The alternative of Geometry that holds a record of type T.
template <class T>
using StoredAs = std::conditional_t<std::is_same_v<T, EllipseGeom> || std::is_same_v<T, InsertGeom> ||
                                        std::is_same_v<T, HatchGeom> || std::is_same_v<T, DimensionGeom> ||
                                        std::is_same_v<T, LeaderGeom> || std::is_same_v<T, SplineGeom> ||
                                        std::is_same_v<T, ToleranceGeom> || std::is_same_v<T, MlineGeom> ||
                                        std::is_same_v<T, WipeoutGeom> || std::is_same_v<T, ModelerGeom> ||
                                        std::is_same_v<T, MeshGeom> || std::is_same_v<T, ViewportGeom>,
                                    Boxed<T>, T>;

template <class T>
T& Unboxed(T& record) {
  return record;
}
template <class T>
T& Unboxed(Boxed<T>& box) {
  return box.Get();
}
template <class T>
const T& Unboxed(const Boxed<T>& box) {
  return box.Get();
}

// std::visit over a geometry with the boxes opened: `visit` sees the records themselves.
template <class F, class G>
decltype(auto) VisitGeometry(F&& visit, G&& geometry) {
  return std::visit([&](auto& stored) -> decltype(auto) { return visit(Unboxed(stored)); },
                    std::forward<G>(geometry));
}

// std::get, std::get_if and std::holds_alternative by record type, boxes opened.
template <class T>
T& As(Geometry& g) {
  return Unboxed(std::get<StoredAs<T>>(g));
}
template <class T>
const T& As(const Geometry& g) {
  return Unboxed(std::get<StoredAs<T>>(g));
}
template <class T>
T* AsIf(Geometry* g) {
  auto* stored = std::get_if<StoredAs<T>>(g);
  return stored ? &Unboxed(*stored) : nullptr;
}
template <class T>
const T* AsIf(const Geometry* g) {
  const auto* stored = std::get_if<StoredAs<T>>(g);
  return stored ? &Unboxed(*stored) : nullptr;
}
template <class T>
bool Holds(const Geometry& g) {
  return std::holds_alternative<StoredAs<T>>(g);
}

// Colour index of a new entity before any colour is set, and the file conventions.
inline constexpr std::int32_t kColorByBlock = 0;
inline constexpr std::int32_t kColorByLayer = 256;
inline constexpr std::int32_t kNoTrueColor = -1;

// Fill pattern code 0: the entity is not filled (see fill_patterns.h for the others).
inline constexpr std::int32_t kNotFilled = 0;

// An entity's colour is one of three things:
// - by layer or by block;
// - an index into the document's palette: entities made by the drawing calls, whose colours
//   were chosen from the control's palette as Init set it (entry 1 white ... 16 black);
// - a standard colour index (the table of CAD files, StoredPalette()), with a true colour
//   beside it when the file gave one: entities read from a file, which keep the colours they
//   had in the file whatever the palette holds, on screen and when saved again.
// `standard_colors` tells the last two apart, for `color` and `fill_color` alike.
struct Entity {
  Geometry geometry;
  // Position in the document's layer list (32 bits, so that `extras` fits beside it).
  std::uint32_t layer = 0;
  // What the entity holds beyond this record (extended data, file properties): a position in
  // the document's extras pool, 0 for nothing (every entity of the drawing calls).
  std::uint32_t extras = 0;
  double pen_width = 0;                    // pen width, see the lineweight mapping
  std::int32_t color = kColorByLayer;     // colour index (1..255), or by layer/by block
  std::int32_t true_color = kNoTrueColor;  // RGB from a file, when it carried one
  std::int32_t line_style = 0;             // line style code, see line_styles.h
  std::int32_t fill_color = 0;             // colour index of the fill
  std::int32_t fill_pattern = kNotFilled;  // fill pattern code, see fill_patterns.h
  bool committed = false;                  // the update operation was called
  bool bulged = false;                     // polyline with arc segments (a composite)
  bool standard_colors = false;            // color and fill_color are standard colour indices
  // Made by the expansion of a composite for an import: the composite stands for it in files,
  // so the writers pass it over.
  bool expansion_part = false;
};
// A million entities of a drawing read from a file stay under 100 MB.
inline constexpr std::size_t kEntityBudget = 96;
static_assert(sizeof(void*) != 8 || sizeof(Entity) <= kEntityBudget, "an entity has grown");

}  // namespace vx::drawing
