// Lines, crosses, polylines, polygons, arcs and circles. Each numbered step and each drawing
// call is a unit of its own.
#include <cmath>

#include "component/cad.h"
#include "core/failure.h"
#include "core/number_text.h"
#include "core/numbers.h"
#include "job/esporta_job.h"

namespace vx::job {

namespace {

constexpr float kDefaultMarkerSize = 5.0f;
constexpr std::int32_t kMarkerSizeField = 5;

}  // namespace

// Points already holds drawing coordinates. The record must bring two coordinate pairs:
// DrawOperation does not clear the table, so a missing second pair would leave the point of an
// earlier record here.
void EsportaJob::DrawSegment(OperationRecord& r) {
  const PointRec &p0 = Points[0], &p1 = Points[1];
  Step([&] { Owner().DrawLine(p0.X, p0.Y, p1.X, p1.Y, JobColor(r.ColorCode), r.PenStyle, r.PenWidth); });
}

namespace {

// The marker size of LX and L+: field 5 of the raw record, read as a number; 0 gives 5.
float MarkerSize(const OperationRecord& r) {
  float d = 0;
  // If the read fails, d stays 0 and the default size applies, so the cross is still drawn.
  Step([&] { d = ToFloat32(ReadNumber(Field(r.text, ",", kMarkerSizeField))); });
  return d == 0 ? kDefaultMarkerSize : d;
}

}  // namespace

// With both points at (100, 50) and d = 5, the strokes run from (95, 45) to (105, 55) and from
// (105, 45) to (95, 55).
void EsportaJob::DrawDiagonalCross(OperationRecord& r) {
  const PointRec &p0 = Points[0], &p1 = Points[1];
  const double d = MarkerSize(r);
  Step([&] {
    Owner().DrawLine(p0.X - d, p0.Y - d, p1.X + d, p1.Y + d, JobColor(r.ColorCode), r.PenStyle, r.PenWidth);
  });
  Step([&] {
    Owner().DrawLine(p0.X + d, p0.Y - d, p1.X - d, p1.Y + d, JobColor(r.ColorCode), r.PenStyle, r.PenWidth);
  });
}

void EsportaJob::DrawUprightCross(OperationRecord& r) {
  const PointRec &p0 = Points[0], &p1 = Points[1];
  const double d = MarkerSize(r);
  Step([&] { Owner().DrawLine(p0.X - d, p0.Y, p1.X + d, p1.Y, JobColor(r.ColorCode), r.PenStyle, r.PenWidth); });
  Step([&] { Owner().DrawLine(p0.X, p0.Y - d, p1.X, p1.Y + d, JobColor(r.ColorCode), r.PenStyle, r.PenWidth); });
}

// Draws one line fewer than there are points. For PC, DrawOperation has already appended the first
// point, so three corners arrive as four points and give three lines. A line that needs an index
// above 200 fails in its own step and is left out.
void EsportaJob::DrawPolyline(OperationRecord& r) {
  for (std::int32_t j = 0; j + 1 < r.PointCount; ++j) {
    Step([&] {
      const PointRec &a = PointAt(j), &b = PointAt(j + 1);
      Owner().DrawLine(a.X, a.Y, b.X, b.Y, JobColor(r.ColorCode), r.PenStyle, r.PenWidth);
    });
  }
}

void EsportaJob::DrawPolygonRecord(OperationRecord& r) {
  if (r.PointCount < 1) return;
  // A record with more points than the table holds draws the points it holds.
  const std::int32_t stored = std::min(r.PointCount, kLastPoint + 1);
  std::vector<double> vertices(2 * static_cast<std::size_t>(stored));
  for (std::int32_t j = 0; j < stored; ++j) {
    vertices[2 * static_cast<std::size_t>(j)] = Points[static_cast<std::size_t>(j)].X;
    vertices[2 * static_cast<std::size_t>(j) + 1] = Points[static_cast<std::size_t>(j)].Y;
  }
  const RealArray pts = RealArray::Of(std::move(vertices));
  Step([&] { Owner().DrawPolygon(pts, JobColor(r.ColorCode), r.PenStyle, r.PenWidth); });
}

// The first two points are opposite corners of a box whose middle is the centre. The third gives
// the radius and the start angle, the fourth only the end angle. Corners (0, 0) and (10, 10) with
// a third point (10, 5) give centre (5, 5) and radius 5.
void EsportaJob::DrawArcRecord(OperationRecord& r) {
  const PointRec &p0 = Points[0], &p1 = Points[1], &p2 = Points[2], &p3 = Points[3];
  double cx = 0, cy = 0, radius = 0, a1 = 0, a2 = 0;
  Step([&] { cx = (static_cast<double>(p0.X) + p1.X) / 2; });
  Step([&] { cy = (static_cast<double>(p0.Y) + p1.Y) / 2; });
  Step([&] { radius = std::sqrt(std::pow(cx - p2.X, 2) + std::pow(cy - p2.Y, 2)); });
  Step([&] { a1 = AngleOf(p2.X - cx, p2.Y - cy); });
  Step([&] { a2 = AngleOf(p3.X - cx, p3.Y - cy); });
  Step([&] { Owner().DrawArc(cx, cy, radius, a1, a2, JobColor(r.ColorCode), r.PenStyle, r.PenWidth); });
}

// Start and end are both put at the middle of the box side at the first point's x, replacing
// whatever the record stored in points 2 and 3. The two angles are then equal and the radius is
// half the box width: (0, 0) and (20, 10) give radius 10.
void EsportaJob::DrawCircleRecord(OperationRecord& r) {
  Step([&] {
    const float middle_y = ToFloat32((static_cast<double>(Points[0].Y) + Points[1].Y) / 2);
    Points[2].X = Points[0].X;
    Points[3].X = Points[0].X;
    Points[2].Y = middle_y;
    Points[3].Y = middle_y;
  });
  DrawArcRecord(r);
}

}  // namespace vx::job
