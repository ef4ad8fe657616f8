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
    ActiveDocument().SetColor(Need(ellipse), index);
  });
  Step([&] { ActiveDocument().SetLineStyle(Need(ellipse), penStyle); });
  Step([&] { ActiveDocument().SetPenWidth(Need(ellipse), static_cast<double>(penW)); });
  Step([&] { ActiveDocument().Update(Need(ellipse)); });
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
    ActiveDocument().SetColor(Need(arc), index);
  });
  Step([&] { ActiveDocument().SetLineStyle(Need(arc), penStyle); });
  Step([&] { ActiveDocument().SetPenWidth(Need(arc), static_cast<double>(penW)); });
  Step([&] { ActiveDocument().Update(Need(arc)); });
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
    ActiveDocument().SetColor(Need(arc), index);
  });
  Step([&] {
    const std::int32_t own = ActiveDocument().Color(Need(arc));
    ActiveDocument().SetFillColor(Need(arc), own);
  });
  Step([&] { ActiveDocument().SetFillPattern(Need(arc), primitives::kSolidFill); });
  Step([&] { ActiveDocument().SetPenWidth(Need(arc), static_cast<double>(penW)); });
  Step([&] { ActiveDocument().Update(Need(arc)); });
}

}  // namespace vx
