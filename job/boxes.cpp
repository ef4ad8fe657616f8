// Boxes and bores: BX rectangle, FO bore, BV and B2 rectangles with diagonals. Each drawing
// call is a unit of its own; they read only points 0 and 1.
#include <cmath>

#include "component/cad.h"
#include "core/failure.h"
#include "core/numbers.h"
#include "job/esporta_job.h"

namespace vx::job {

namespace {

// The end angle of a bore's disc and outline: a thousandth of a radian short of a full turn.
constexpr double kBoreEndAngle = (kJobPi + kJobPi) - 0.001;
constexpr std::int32_t kBoreOutlineColorCode = 0;

}  // namespace

void EsportaJob::DrawBox(OperationRecord& r) {
  const PointRec &p0 = Points[0], &p1 = Points[1];
  Step([&] {
    Owner().DrawRectangle(p0.X, p0.Y, static_cast<double>(p1.X) - p0.X, static_cast<double>(p1.Y) - p0.Y,
                          JobColor(r.ColorCode), r.PenStyle, r.PenWidth);
  });
}

void EsportaJob::DrawBore(OperationRecord& r) {
  const PointRec &p0 = Points[0], &p1 = Points[1];
  float radius = 0;
  double cx = 0, cy = 0;
  Step([&] { radius = ToFloat32(std::fabs((static_cast<double>(p1.X) - p0.X) / 2)); });
  Step([&] {
    cx = static_cast<double>(p0.X) + radius;
    cy = p1.Y > p0.Y ? static_cast<double>(p0.Y) + radius : static_cast<double>(p0.Y) - radius;
  });
  Step([&] { Owner().DrawPie(cx, cy, radius, 0, kBoreEndAngle, JobColor(r.ColorCode), 0); });
  Step([&] { Owner().DrawArc(cx, cy, radius, 0, kBoreEndAngle, JobColor(kBoreOutlineColorCode), 0, 0); });
}

namespace {

// The edges of a rectangle through two corners, then its diagonals, as BV and B2 draw them.
struct Edge {
  bool x1_far, y1_far, x2_far, y2_far;  // each end: corner 0's or corner 1's coordinate
};
constexpr Edge kBoxEdges[] = {
    {false, false, false, true}, {false, true, true, true}, {true, true, true, false},
    {true, false, false, false}, {false, false, true, true}, {false, true, true, false},
};
constexpr std::size_t kEdgesWithOneDiagonal = 5;
constexpr std::size_t kEdgesWithBothDiagonals = 6;

}  // namespace

void EsportaJob::DrawBoxEdges(OperationRecord& r, std::size_t edges) {
  const PointRec &p0 = Points[0], &p1 = Points[1];
  for (std::size_t i = 0; i < edges; ++i) {
    const Edge& e = kBoxEdges[i];
    Step([&] {
      Owner().DrawLine((e.x1_far ? p1 : p0).X, (e.y1_far ? p1 : p0).Y, (e.x2_far ? p1 : p0).X,
                       (e.y2_far ? p1 : p0).Y, JobColor(r.ColorCode), r.PenStyle, r.PenWidth);
    });
  }
}

void EsportaJob::DrawBoxWithDiagonals(OperationRecord& r) { DrawBoxEdges(r, kEdgesWithBothDiagonals); }

void EsportaJob::DrawBoxWithDiagonal(OperationRecord& r) { DrawBoxEdges(r, kEdgesWithOneDiagonal); }

}  // namespace vx::job
