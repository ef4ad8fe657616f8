// Lines, rectangles and polygons. Every step runs with errors ignored (one Step each), in
// the order the drawing protocol gives; host y points down, so y values and heights are
// negated on the way into the drawing.
#include "component/cad.h"
#include "core/color.h"
#include "core/failure.h"
#include "core/numbers.h"
#include "primitives/protocol.h"

namespace vx {

using primitives::ActiveDocument;

namespace {

// The polygon calls keep each converted coordinate as a 32-bit float; a failed element read
// leaves the previous vertex's value in place (0 for the first vertex).
struct PolygonCoordinates {
  float x = 0, y = 0;
};

// Vertices k = 0 .. n-1 of a polygon from pts: the stored 32-bit quotients, then the point
// built from them (y negated).
void ConvertPolygonVertices(const RealArray& pts, double F, std::int32_t n,
                             std::optional<VertexList>& list,
                             Point (*make_point)(double, double)) {
  PolygonCoordinates c;
  for (std::int32_t k = 0; k <= n - 1; ++k) {
    Step([&] { StoreChecked(c.x, RawQuotient(pts.At(2 * std::int64_t{k}), F)); });
    Step([&] { StoreChecked(c.y, RawQuotient(pts.At(2 * std::int64_t{k} + 1), F)); });
    Step([&] {
      Need(list).at(static_cast<std::size_t>(k)) =
          make_point(static_cast<double>(c.x), -static_cast<double>(c.y));
    });
  }
}

// Number of vertices in pts: (highest index + 1) / 2, truncated toward zero.
std::int32_t PolygonVertexCount(const RealArray& pts) {
  return static_cast<std::int32_t>((std::int64_t{pts.UBound()} + 1) / 2);
}

}  // namespace

void cad::DrawLine(double X, double Y, double x2, double y2, std::int32_t Color,
                   std::int32_t penStyle, std::int32_t penW) {
  const double F = ScaleFactor;
  MaybePoint start, end;
  Step([&] { start = MakePoint(Divide(X, F), Divide(-Y, F)); });
  Step([&] { end = MakePoint(Divide(x2, F), Divide(-y2, F)); });
  const auto layer = primitives::ResolveLayer(CurrentLayer);
  std::optional<EntityId> line;
  Step([&] { line = ActiveDocument().AddLine(start, end); });
  primitives::PutOnLayer(line, layer);
  Step([&] {
    const std::int16_t index = NearestColorIndex(Color);
    primitives::DocumentFor(line).SetColor(*line, index);
  });
  Step([&] { primitives::DocumentFor(line).SetLineStyle(*line, penStyle); });
  Step([&] { primitives::DocumentFor(line).SetPenWidth(*line, static_cast<double>(penW)); });
  Step([&] { primitives::DocumentFor(line).Update(*line); });
}

void cad::DrawRectangle(double X, double Y, double w, double H, std::int32_t Color,
                        std::int32_t penStyle, std::int32_t penW) {
  const double F = ScaleFactor;
  MaybePoint corner;
  Step([&] { corner = MakePoint(Divide(X, F), Divide(-Y, F)); });
  const auto layer = primitives::ResolveLayer(CurrentLayer);
  std::optional<EntityId> rect;
  Step([&] { rect = ActiveDocument().AddRectangle(corner, Divide(w, F), Divide(-H, F)); });
  primitives::PutOnLayer(rect, layer);
  Step([&] {
    const std::int16_t index = NearestColorIndex(Color);
    primitives::DocumentFor(rect).SetColor(*rect, index);
  });
  Step([&] { primitives::DocumentFor(rect).SetLineStyle(*rect, penStyle); });
  Step([&] { primitives::DocumentFor(rect).SetPenWidth(*rect, static_cast<double>(penW)); });
  Step([&] { primitives::DocumentFor(rect).Update(*rect); });
}

std::int32_t cad::FillRectangle(double X, double Y, double w, double H, std::int32_t Color,
                                float angle) {
  const double F = ScaleFactor;
  MaybePoint corner;
  Step([&] { corner = MakePoint(Divide(X, F), Divide(-Y, F)); });
  const auto layer = primitives::ResolveLayer(CurrentLayer);
  std::optional<EntityId> rect;
  Step([&] { rect = ActiveDocument().AddRectangle(corner, Divide(w, F), Divide(-H, F)); });
  primitives::PutOnLayer(rect, layer);
  // Turned about the corner that made it; an angle of 0 still makes the call.
  Step([&] { primitives::DocumentFor(rect).Rotate(*rect, corner, -static_cast<double>(angle)); });
  Step([&] {
    const std::int16_t index = NearestColorIndex(Color);
    primitives::DocumentFor(rect).SetColor(*rect, index);
  });
  Step([&] {
    const std::int32_t own = primitives::DocumentFor(rect).Color(*rect);
    primitives::DocumentFor(rect).SetFillColor(*rect, own);
  });
  Step([&] { primitives::DocumentFor(rect).SetFillPattern(*rect, primitives::kSolidFill); });
  Step([&] { primitives::DocumentFor(rect).Update(*rect); });
  return 0;
}

void cad::DrawPolygon(const RealArray& pts, std::int32_t Color, std::int32_t /*stile: unused*/,
                      std::int32_t penW) {
  const double F = ScaleFactor;
  std::int32_t n = 0;
  std::optional<VertexList> list;
  // Vertices 0 to n: the last repeats the first and closes the outline.
  Step([&] {
    n = PolygonVertexCount(pts);
    list = primitives::MakeVertexList(std::int64_t{n} + 1);
  });
  ConvertPolygonVertices(pts, F, n, list, &cad::MakePoint);
  Step([&] {
    VertexList& v = Need(list);
    v.at(static_cast<std::size_t>(n)) = v.at(0);
  });
  const auto layer = primitives::ResolveLayer(CurrentLayer);
  std::optional<EntityId> poly;
  Step([&] { poly = ActiveDocument().AddPolyline(list); });
  primitives::PutOnLayer(poly, layer);
  Step([&] {
    const std::int16_t index = NearestColorIndex(Color);
    primitives::DocumentFor(poly).SetColor(*poly, index);
  });
  Step([&] { primitives::DocumentFor(poly).SetPenWidth(*poly, static_cast<double>(penW)); });
  Step([&] { primitives::DocumentFor(poly).Update(*poly); });
}

void cad::FillPolygon(const RealArray& pts, std::int32_t Color, std::int32_t stile) {
  const double F = ScaleFactor;
  std::int32_t n = 0;
  std::optional<VertexList> list;
  // Vertices 0 to n-1: no closing vertex.
  Step([&] {
    n = PolygonVertexCount(pts);
    list = primitives::MakeVertexList(n);
  });
  ConvertPolygonVertices(pts, F, n, list, &cad::MakePoint);
  const auto layer = primitives::ResolveLayer(CurrentLayer);
  std::optional<EntityId> poly;
  Step([&] { poly = ActiveDocument().AddPolyline(list); });
  primitives::PutOnLayer(poly, layer);
  Step([&] {
    const std::int16_t index = NearestColorIndex(Color);
    primitives::DocumentFor(poly).SetColor(*poly, index);
  });
  // Style 0 fills in the polygon's own colour; every other style in the entry nearest white.
  Step([&] {
    const std::int32_t fill = stile == 0 ? primitives::DocumentFor(poly).Color(*poly) : NearestColorIndex(kWhite);
    primitives::DocumentFor(poly).SetFillColor(*poly, fill);
  });
  Step([&] {
    const std::int16_t code = HatchOfStyle(stile);
    primitives::DocumentFor(poly).SetFillPattern(*poly, code);
  });
  Step([&] { primitives::DocumentFor(poly).Update(*poly); });
}

}  // namespace vx
