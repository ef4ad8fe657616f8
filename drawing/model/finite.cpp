/*
 * Decides whether an entity's numbers are finite: each double tested goes through std::isfinite,
 * so a NaN or an infinity of either sign gives false. HoldsOnlyFiniteValues is the entry for an
 * entity: it looks at the pen width, then picks a branch by the geometry's concrete type. That
 * branch tests plain fields directly and hands lists, hatches, splines and ranges of the
 * document's shared vertex pool to the helpers above it. Nothing is modified or remembered between
 * calls, and the answer is false at the first bad number. Finiteness is the only question about a
 * value: zero, negative or huge sizes pass.
 */
#include "drawing/model/finite.h"

#include <cmath>
#include <initializer_list>
#include <type_traits>
#include <variant>
#include <vector>

namespace vx::drawing {

namespace {

// Callers list fields in braces, and braces refuse a narrowing conversion, so a run-time integer
// field put in such a list does not compile. An empty list gives true.
bool AllFinite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// An empty list passes, so a spline edge without fit points is not rejected for lacking them.
bool FinitePoints(const std::vector<HatchPoint>& points) {
  for (const HatchPoint& p : points)
    if (!AllFinite({p.x, p.y})) return false;
  return true;
}

// A vector's length is known only at run time, so it cannot be spelled out as an initializer_list
// for AllFinite and needs its own loop.
bool FiniteValues(const std::vector<double>& values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// std::visit runs the lambda with the alternative the edge holds now, and if constexpr compiles
// only the branch for that type, so each branch may name fields the other edge types lack.
bool FiniteEdge(const HatchEdge& edge) {
  return std::visit(
      [](const auto& e) -> bool {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, HatchLineEdge>) {
          return AllFinite({e.start.x, e.start.y, e.end.x, e.end.y});
        } else if constexpr (std::is_same_v<E, HatchArcEdge>) {
          return AllFinite({e.center.x, e.center.y, e.radius, e.start_angle, e.end_angle});
        } else if constexpr (std::is_same_v<E, HatchEllipseEdge>) {
          return AllFinite({e.center.x, e.center.y, e.major_axis.x, e.major_axis.y, e.ratio, e.start_angle, e.end_angle});
        } else {
          // The condition depends on E, so it is examined only for a type that reaches this last
          // branch. A fifth alternative in HatchEdge would stop the build here instead of being
          // treated as a spline.
          static_assert(std::is_same_v<E, HatchSplineEdge>, "an edge whose numbers are not checked");
          return FiniteValues(e.knots) && FinitePoints(e.control_points) && FiniteValues(e.weights) &&
                 FinitePoints(e.fit_points) && AllFinite({e.start_tangent.x, e.start_tangent.y, e.end_tangent.x,
                                                          e.end_tangent.y});
        }
      },
      edge);
}

// The element type selects between this overload and the one for HatchPoint. Here z counts too:
// (1, 2, infinity) fails although its x and y are fine.
bool FinitePoints(const std::vector<Point>& points) {
  for (const Point& p : points)
    if (!AllFinite({p.x, p.y, p.z})) return false;
  return true;
}

// Weights and fit points may be empty and then pass. The tangents, normal and tolerances are
// tested whether or not the lists hold anything.
bool FiniteSpline(const SplineGeom& g) {
  return FiniteValues(g.knots) && FinitePoints(g.control_points) && FiniteValues(g.weights) &&
         FinitePoints(g.fit_points) && AllFinite({g.start_tangent.x, g.start_tangent.y, g.start_tangent.z,
                                                  g.end_tangent.x, g.end_tangent.y, g.end_tangent.z, g.normal.x,
                                                  g.normal.y, g.normal.z, g.knot_tolerance, g.control_tolerance,
                                                  g.fit_tolerance});
}

// Goes from the hatch's own numbers and seeds to its loops, then to the pattern's lines, leaving
// at the first failure.
bool FiniteHatch(const HatchGeom& g) {
  if (!AllFinite({g.elevation, g.pixel_size, g.pattern.angle, g.pattern.scale}) || !FinitePoints(g.seeds)) return false;
  // Both lists of a loop are walked without asking IsPolyline, so a bad number fails the hatch
  // even in the list its flags do not select.
  for (const HatchLoop& loop : g.loops) {
    for (const HatchVertex& v : loop.vertices)
      if (!AllFinite({v.x, v.y, v.bulge})) return false;
    for (const HatchEdge& e : loop.edges)
      if (!FiniteEdge(e)) return false;
  }
  // Dashes may be negative (gaps) or 0 (dots), so only their finiteness matters.
  for (const HatchPatternLine& line : g.pattern.lines)
    if (!AllFinite({line.angle, line.base.x, line.base.y, line.offset.x, line.offset.y}) || !FiniteValues(line.dashes))
      return false;
  return true;
}

// The geometry holds only a range, and its vertices live in the document, so a range that does not
// fit the pool is answered with false before any vertex is read.
bool FinitePool(const Document& doc, PoolRange range) {
  // The order matters: the first test keeps the subtraction from wrapping below zero, and
  // subtracting avoids a sum first + count that could overflow. With 10 vertices in the pool,
  // first 8 and count 3 is refused because 3 > 2, while first 10 and count 0 passes as an empty
  // range.
  if (range.first > doc.vertices.size() || range.count > doc.vertices.size() - range.first) return false;
  for (const Vertex& v : doc.VerticesOf(range))
    if (!AllFinite({v.x, v.y, v.z, v.bulge})) return false;
  return true;
}

}  // namespace

bool IsFinitePoint(const Point& p) { return AllFinite({p.x, p.y, p.z}); }

// The document must be the one whose pool the entity's ranges index, since polylines, meshes and
// solids are checked through it.
bool HoldsOnlyFiniteValues(const Document& doc, const Entity& e) {
  if (!std::isfinite(e.pen_width)) return false;
  return VisitGeometry(
      [&](const auto& g) -> bool {
        using G = std::decay_t<decltype(g)>;
        if constexpr (std::is_same_v<G, LineGeom>) {
          return IsFinitePoint(g.start) && IsFinitePoint(g.end);
        } else if constexpr (std::is_same_v<G, ArcGeom>) {
          return IsFinitePoint(g.center) && AllFinite({g.radius, g.start_angle, g.end_angle});
        } else if constexpr (std::is_same_v<G, CircleGeom>) {
          return IsFinitePoint(g.center) && std::isfinite(g.radius);
        } else if constexpr (std::is_same_v<G, EllipseGeom>) {
          return IsFinitePoint(g.center) && AllFinite({g.x_extent, g.y_extent, g.semi_major, g.semi_minor,
                                                       g.rotation, g.start_angle, g.end_angle});
        } else if constexpr (std::is_same_v<G, RectangleGeom>) {
          return IsFinitePoint(g.corner) && AllFinite({g.width, g.height, g.rotation});
        } else if constexpr (std::is_same_v<G, PolylineGeom>) {
          return FinitePool(doc, g.vertices);
        } else if constexpr (std::is_same_v<G, TextGeom>) {
          return IsFinitePoint(g.point) && AllFinite({g.height, g.rotation});
        } else if constexpr (std::is_same_v<G, PointGeom>) {
          return IsFinitePoint(g.location);
        } else if constexpr (std::is_same_v<G, InsertGeom>) {
          return IsFinitePoint(g.insertion) && IsFinitePoint(g.scale) && IsFinitePoint(g.extrusion) &&
                 AllFinite({g.rotation, g.column_spacing, g.row_spacing});
        } else if constexpr (std::is_same_v<G, PolyfaceGeom>) {
          // Faces are a second range in the same pool, so they are read as Vertex records and must
          // fit it as well.
          return FinitePool(doc, g.vertices) && FinitePool(doc, g.faces);
        } else if constexpr (std::is_same_v<G, SolidGeom>) {
          return FinitePool(doc, g.corners);
        } else if constexpr (std::is_same_v<G, HatchGeom>) {
          return FiniteHatch(g);
        } else if constexpr (std::is_same_v<G, DimensionGeom>) {
          return IsFinitePoint(g.definition) && IsFinitePoint(g.text_middle) && IsFinitePoint(g.clone_insertion) &&
                 IsFinitePoint(g.points[0]) && IsFinitePoint(g.points[1]) && IsFinitePoint(g.points[2]) &&
                 IsFinitePoint(g.arc_point) && IsFinitePoint(g.extrusion) && IsFinitePoint(g.block_scale) &&
                 AllFinite({g.text_rotation, g.horizontal_direction, g.extension_rotation, g.rotation,
                            g.leader_length, g.measurement, g.block_rotation, g.line_spacing});
        } else if constexpr (std::is_same_v<G, LeaderGeom>) {
          for (const Point& p : g.vertices)
            if (!IsFinitePoint(p)) return false;
          return IsFinitePoint(g.extrusion) && IsFinitePoint(g.x_direction) && IsFinitePoint(g.block_offset) &&
                 IsFinitePoint(g.annotation_offset) && AllFinite({g.text_height, g.text_width, g.arrow_size});
        } else if constexpr (std::is_same_v<G, SplineGeom>) {
          return FiniteSpline(g);
        } else if constexpr (std::is_same_v<G, Face3dGeom>) {
          return FinitePool(doc, g.corners);
        } else if constexpr (std::is_same_v<G, MlineGeom>) {
          // The single fields come first, so a bad base, extrusion or scale ends the test before
          // the nested lists are walked.
          if (!IsFinitePoint(g.base) || !IsFinitePoint(g.extrusion) || !std::isfinite(g.scale)) return false;
          for (const MlineVertex& v : g.vertices) {
            if (!IsFinitePoint(v.point) || !IsFinitePoint(v.direction) || !IsFinitePoint(v.miter)) return false;
            // Each vertex holds a list of lists here and in the fills below, hence one
            // FiniteValues call per inner list.
            for (const auto& list : v.segment_params)
              if (!FiniteValues(list)) return false;
            for (const auto& list : v.area_fill_params)
              if (!FiniteValues(list)) return false;
          }
          return true;
        } else if constexpr (std::is_same_v<G, WipeoutGeom>) {
          return IsFinitePoint(g.origin) && IsFinitePoint(g.u) && IsFinitePoint(g.v) &&
                 AllFinite({g.width, g.height}) && FinitePoints(g.clip);
        } else if constexpr (std::is_same_v<G, ModelerGeom>) {
          return IsFinitePoint(g.point);
        } else if constexpr (std::is_same_v<G, PolygonMeshGeom>) {
          return FinitePool(doc, g.vertices);
        } else if constexpr (std::is_same_v<G, MeshGeom>) {
          return FinitePoints(g.vertices) && FinitePoints(g.level_points) && FiniteValues(g.creases);
        } else if constexpr (std::is_same_v<G, ViewportGeom>) {
          return IsFinitePoint(g.center) && IsFinitePoint(g.view_target) && IsFinitePoint(g.view_direction) &&
                 IsFinitePoint(g.ucs_origin) && IsFinitePoint(g.ucs_x) && IsFinitePoint(g.ucs_y) &&
                 AllFinite({g.width, g.height, g.view_twist, g.view_height, g.view_center_x, g.view_center_y,
                            g.lens_length, g.front_clip, g.back_clip, g.snap_angle, g.snap_base_x, g.snap_base_y,
                            g.snap_spacing_x, g.snap_spacing_y, g.grid_spacing_x, g.grid_spacing_y,
                            g.ucs_elevation});
        } else if constexpr (std::is_same_v<G, ToleranceGeom>) {
          return IsFinitePoint(g.insertion) && IsFinitePoint(g.x_direction) && IsFinitePoint(g.extrusion);
        } else if constexpr (std::is_same_v<G, XlineGeom> || std::is_same_v<G, RayGeom>) {
          // Both types name their fields base and direction, so one branch serves them.
          return IsFinitePoint(g.base) && IsFinitePoint(g.direction);
        } else {
          // A geometry type without a branch above fails to compile here, so a new kind cannot
          // slip through to the plain true below. OtherGeom itself passes on the pen width alone.
          static_assert(std::is_same_v<G, OtherGeom>, "a kind whose numbers are not checked");
          return true;
        }
      },
      e.geometry);
}

}  // namespace vx::drawing
