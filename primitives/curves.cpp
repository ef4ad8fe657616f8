// Ellipses, arcs and pies. Every step runs with errors ignored, in protocol order. Angles
// pass from the host's frame (y down) to the drawing's (y up) negated and, for arcs, swapped:
// the host arc from start to end becomes the drawing arc from -end to -start.
#include "component/cad.h"
#include "core/failure.h"
#include "core/numbers.h"
#include "primitives/protocol.h"

namespace vx {

using primitives::ActiveDocument;

void cad::DrawEllipse(double X, double Y, double w, double H, std::int32_t Color,
                      std::int32_t penStyle, std::int32_t penW) {
  const double F = ScaleFactor;
  MaybePoint center;
  // The half extents are added in host units, before the division.
  Step([&] { center = MakePoint(Divide(X + w / 2, F), Divide(-(Y + H / 2), F)); });
  const auto layer = primitives::ResolveLayer(CurrentLayer);
  std::optional<EntityId> ellipse;
  Step([&] { ellipse = ActiveDocument().AddEllipse(center, Divide(w, F), Divide(-H, F)); });
  primitives::PutOnLayer(ellipse, layer);
  Step([&] {
    const std::int16_t index = NearestColorIndex(Color);
    primitives::DocumentFor(ellipse).SetColor(*ellipse, index);
  });
  Step([&] { primitives::DocumentFor(ellipse).SetLineStyle(*ellipse, penStyle); });
  Step([&] { primitives::DocumentFor(ellipse).SetPenWidth(*ellipse, static_cast<double>(penW)); });
  Step([&] { primitives::DocumentFor(ellipse).Update(*ellipse); });
}

void cad::DrawArc(double X, double Y, double r, double startAngle, double endAngle,
                  std::int32_t Color, std::int32_t penStyle, std::int32_t penW) {
  const double F = ScaleFactor;
  MaybePoint center;
  Step([&] { center = MakePoint(Divide(X, F), Divide(-Y, F)); });
  const auto layer = primitives::ResolveLayer(CurrentLayer);
  std::optional<EntityId> arc;
  Step([&] { arc = ActiveDocument().AddArc(center, Divide(r, F), -endAngle, -startAngle); });
  primitives::PutOnLayer(arc, layer);
  Step([&] {
    const std::int16_t index = NearestColorIndex(Color);
    primitives::DocumentFor(arc).SetColor(*arc, index);
  });
  Step([&] { primitives::DocumentFor(arc).SetLineStyle(*arc, penStyle); });
  Step([&] { primitives::DocumentFor(arc).SetPenWidth(*arc, static_cast<double>(penW)); });
  Step([&] { primitives::DocumentFor(arc).Update(*arc); });
}

void cad::DrawPie(double X, double Y, double r, double startAngle, double endAngle,
                  std::int32_t Color, std::int32_t penW) {
  const double F = ScaleFactor;
  MaybePoint center;
  Step([&] { center = MakePoint(Divide(X, F), Divide(-Y, F)); });
  const auto layer = primitives::ResolveLayer(CurrentLayer);
  std::optional<EntityId> arc;
  Step([&] { arc = ActiveDocument().AddArc(center, Divide(r, F), -endAngle, -startAngle); });
  primitives::PutOnLayer(arc, layer);
  Step([&] {
    const std::int16_t index = NearestColorIndex(Color);
    primitives::DocumentFor(arc).SetColor(*arc, index);
  });
  Step([&] {
    const std::int32_t own = primitives::DocumentFor(arc).Color(*arc);
    primitives::DocumentFor(arc).SetFillColor(*arc, own);
  });
  Step([&] { primitives::DocumentFor(arc).SetFillPattern(*arc, primitives::kSolidFill); });
  Step([&] { primitives::DocumentFor(arc).SetPenWidth(*arc, static_cast<double>(penW)); });
  Step([&] { primitives::DocumentFor(arc).Update(*arc); });
}

}  // namespace vx
