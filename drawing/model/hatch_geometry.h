#pragma once
// Geometry over hatches: the outline of a loop as points, whether a hatch covers any area, a
// point inside it, and a hatch carried by a plane affine map (what an insert does to a block's
// hatch, or a file's plane to a hatch seen along another extrusion).
#include <vector>

#include "drawing/model/hatch.h"

namespace vx::drawing {

// x' = a x + b y + e, y' = c x + d y + f.
struct PlaneMap {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  HatchPoint Apply(const HatchPoint& p) const { return {a * p.x + b * p.y + e, c * p.x + d * p.y + f}; }
  // The linear part alone: directions and axis vectors.
  HatchPoint Turn(const HatchPoint& v) const { return {a * v.x + b * v.y, c * v.x + d * v.y}; }
  double Determinant() const { return a * d - b * c; }
};

// The sweep from a start to an end angle, counter-clockwise, in (0, 2 pi]: equal angles (and
// angles whole turns apart) sweep the full turn, as the files mean them.
double SweepOfAngles(double start, double end);

// Appends the outline of the loop, closed implicitly (its first point is not repeated at the
// end): arcs and elliptic arcs flattened so that no chord strays more than `tolerance` from
// the curve, splines through points along them.
void AppendLoopOutline(const HatchLoop& loop, double tolerance, std::vector<HatchPoint>& out);

// Whether the hatch covers no area: every loop is a point or lies along a line. False for a
// boundary with a value that is not a finite number (which no writer accepts).
bool CoversNoArea(const HatchGeom& h);

// A point inside the area the loops enclose (odd-parity rule): the middle of the widest span
// of a line across the hatch that meets none of its corners. The first boundary point when
// there is none.
HatchPoint InteriorPoint(const HatchGeom& h);

// The hatch under the map: its edges, vertices, pattern lines and seed points. A circular arc
// that the map does not keep round becomes an elliptic arc, and a polyline loop with such an
// arc an edge loop.
HatchGeom MappedHatch(const HatchGeom& h, const PlaneMap& map);

// A hatch given in the plane of an extrusion direction (its loops in that plane's coordinates,
// its elevation along the direction) as the document keeps it: seen from above in the x-y
// plane, at the height of the plane's origin. Exact for the usual +Z and -Z directions.
HatchGeom HatchFromPlane(const HatchGeom& h, double extrusion_x, double extrusion_y, double extrusion_z);

}  // namespace vx::drawing
