/*
 * Maps an entity to its DXF record name by the type of its geometry record, looking further inside
 * where one type covers several names: at the layout of a text, a flag of a polyline, solid or
 * dimension, or the kind of a modeler record. The mapping cannot be reversed: POLYLINE stands for
 * 3D polylines, polyface meshes and polygon meshes, and LWPOLYLINE for rectangles too.
 */
#include "drawing/model/dxf_names.h"

#include <type_traits>

namespace vx::drawing {

std::string_view DxfNameOf(const Document& doc, const Entity& e) {
  // The return type is spelled out because std::visit needs the same one for each alternative,
  // while the branches return both literals and views.
  return VisitGeometry(
      [&](const auto& g) -> std::string_view {
        using G = std::decay_t<decltype(g)>;
        if constexpr (std::is_same_v<G, LineGeom>) return "LINE";
        else if constexpr (std::is_same_v<G, ArcGeom>) return "ARC";
        else if constexpr (std::is_same_v<G, CircleGeom>) return "CIRCLE";
        else if constexpr (std::is_same_v<G, EllipseGeom>) return "ELLIPSE";
        else if constexpr (std::is_same_v<G, RectangleGeom>) return "LWPOLYLINE";
        else if constexpr (std::is_same_v<G, PolylineGeom>) return g.plines_3d ? "POLYLINE" : "LWPOLYLINE";
        else if constexpr (std::is_same_v<G, TextGeom>) {
          switch (doc.LayoutOf(g).kind) {
            case TextKind::kLine: return "TEXT";
            case TextKind::kMultiline: return "MTEXT";
            case TextKind::kAttribute: return "ATTRIB";
            case TextKind::kAttributeDefinition: return "ATTDEF";
          }
          return "TEXT";
        } else if constexpr (std::is_same_v<G, PointGeom>) return "POINT";
        else if constexpr (std::is_same_v<G, InsertGeom>) return "INSERT";
        else if constexpr (std::is_same_v<G, PolyfaceGeom>) return "POLYLINE";
        else if constexpr (std::is_same_v<G, SolidGeom>) return g.trace ? "TRACE" : "SOLID";
        else if constexpr (std::is_same_v<G, HatchGeom>) return "HATCH";
        else if constexpr (std::is_same_v<G, DimensionGeom>) return g.arc ? "ARC_DIMENSION" : "DIMENSION";
        else if constexpr (std::is_same_v<G, LeaderGeom>) return "LEADER";
        else if constexpr (std::is_same_v<G, SplineGeom>) return "SPLINE";
        else if constexpr (std::is_same_v<G, Face3dGeom>) return "3DFACE";
        else if constexpr (std::is_same_v<G, XlineGeom>) return "XLINE";
        else if constexpr (std::is_same_v<G, RayGeom>) return "RAY";
        else if constexpr (std::is_same_v<G, ToleranceGeom>) return "TOLERANCE";
        else if constexpr (std::is_same_v<G, MlineGeom>) return "MLINE";
        else if constexpr (std::is_same_v<G, WipeoutGeom>) return "WIPEOUT";
        else if constexpr (std::is_same_v<G, ModelerGeom>) return ModelerName(g.kind);
        else if constexpr (std::is_same_v<G, MeshGeom>) return "MESH";
        else if constexpr (std::is_same_v<G, PolygonMeshGeom>) return "POLYLINE";
        else if constexpr (std::is_same_v<G, ViewportGeom>) return "VIEWPORT";
        else {
          // The condition depends on G, so a new geometry record without a branch above stops the
          // build here.
          static_assert(std::is_same_v<G, OtherGeom>, "a kind without its DXF name");
          // An index past the pool gives an empty name. The view does not own its characters, so
          // it must not outlive the pool's text.
          return g.type_name < doc.texts.size() ? std::string_view(doc.texts[g.type_name]) : std::string_view();
        }
      },
      e.geometry);
}

}  // namespace vx::drawing
