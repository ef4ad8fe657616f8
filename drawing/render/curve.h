#pragma once
// Paths of the view before flattening: a start point followed by straight and elliptic-arc
// segments, the arcs kept exact so that extents are exact and flattening can follow the
// tolerance of the picture.
#include <span>
#include <vector>

#include "drawing/render/affine.h"
#include "drawing/render/view.h"

namespace vx::drawing {

// An elliptic arc: the points centre + u cos t + v sin t for t from t0 over sweep (radians,
// negative = clockwise). A circle of radius r has u = (r, 0), v = (0, r). `end` is the
// exact end point (the flattened arc ends there).
struct Conic {
  ViewPoint center, u, v;
  double t0 = 0, sweep = 0;
  ViewPoint end;

  ViewPoint At(double t) const;
  // The same arc placed by an affine map.
  Conic Mapped(const Affine& m) const;
};

// The sweep of an arc from start to end angle, counter-clockwise, in (0, 2 pi]: equal angles,
// or angles a whole number of turns apart, sweep the full circle (as CAD files read them).
double CounterClockwiseSweep(double start, double end);

// A circular arc of an entity (radius >= 0, angles in radians) as a conic whose first and
// last points are centre + r (cos, sin) of the start and end angle.
Conic ArcConic(const ViewPoint& center, double radius, double start, double end);

// The arc segment of a polyline from p0 to p1 with the given bulge (tan of a quarter of the
// included angle; positive counter-clockwise). False when the segment is straight.
bool BulgeConic(const ViewPoint& p0, const ViewPoint& p1, double bulge, Conic& out);

struct PathSegment {
  bool arc = false;
  ViewPoint to;  // straight segments
  Conic conic;   // arc segments (conic.end is where it ends)

  ViewPoint End() const { return arc ? conic.end : to; }
};

struct Path {
  ViewPoint start;
  std::vector<PathSegment> segments;
  bool closed = false;

  void Reset(const ViewPoint& p, bool close = false) {
    start = p;
    segments.clear();
    closed = close;
  }
  void LineTo(const ViewPoint& p) { segments.push_back(PathSegment{false, p, {}}); }
  void ArcTo(const Conic& c) { segments.push_back(PathSegment{true, c.end, c}); }
  ViewPoint Current() const { return segments.empty() ? start : segments.back().End(); }
  bool Finite() const;
};

// Adds the exact extents of the path: its points and the extreme points of its arcs.
void AddPathExtents(const Path& path, ViewBox& box);

// Most straight pieces one full turn of an arc is flattened into.
inline constexpr int kMaxSegmentsPerTurn = 4096;

// Number of chords that keep the arc within `tolerance` (drawing units) of the curve.
int ChordCount(const Conic& c, double tolerance);

// Appends the flattened path to `out`: the start point, then for each segment its
// intermediate points (arcs) and its end point.
void FlattenPath(const Path& path, double tolerance, std::vector<ViewPoint>& out);

}  // namespace vx::drawing
