/*
 * Sorts entities into kinds by the type their geometry holds. That type alone settles the kind
 * except for polylines, where the entity's bulged flag picks between two texts, and solids, where
 * the geometry's own trace flag does. IsComposite tests the bulged flag too, so both functions
 * must change together if its meaning does.
 */
#include "drawing/model/kinds.h"

#include <type_traits>

namespace vx::drawing {

std::string_view KindText(const Entity& e) {
  return VisitGeometry(
      [&](const auto& g) -> std::string_view {
        using G = std::decay_t<decltype(g)>;
        // A geometry type not listed in this chain still compiles and is reported as kKindOther.
        if constexpr (std::is_same_v<G, LineGeom>) return kKindLine;
        else if constexpr (std::is_same_v<G, ArcGeom>) return kKindArc;
        else if constexpr (std::is_same_v<G, CircleGeom>) return kKindCircle;
        else if constexpr (std::is_same_v<G, EllipseGeom>) return kKindEllipse;
        else if constexpr (std::is_same_v<G, RectangleGeom>) return kKindRectangle;
        else if constexpr (std::is_same_v<G, PolylineGeom>) return e.bulged ? kKindBulgePolyline : kKindPolyline;
        else if constexpr (std::is_same_v<G, TextGeom>) return kKindText;
        else if constexpr (std::is_same_v<G, PointGeom>) return kKindPoint;
        else if constexpr (std::is_same_v<G, InsertGeom>) return kKindInsert;
        else if constexpr (std::is_same_v<G, PolyfaceGeom>) return kKindPolyface;
        else if constexpr (std::is_same_v<G, SolidGeom>) return g.trace ? kKindTrace : kKindSolid;
        else if constexpr (std::is_same_v<G, HatchGeom>) return kKindHatch;
        else return kKindOther;
      },
      e.geometry);
}

bool IsComposite(const Entity& e) {
  return Holds<InsertGeom>(e.geometry) ||
         (std::holds_alternative<PolylineGeom>(e.geometry) && e.bulged);
}

}  // namespace vx::drawing
