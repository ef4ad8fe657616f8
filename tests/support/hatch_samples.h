#pragma once
// A hatch with every kind of boundary the files hold (a polyline loop with bulges, an edge
// loop of lines, arcs both ways and an elliptic arc, a spline), a pattern with dashed lines
// and a seed point, for tests of the model, the writers and the readers.
#include <cmath>

#include "drawing/model/hatch.h"

namespace vx::drawing::test {

inline HatchGeom EveryEdgeKind() {
  constexpr double kHalfPi = 1.5707963267948966;
  HatchGeom h;
  h.loops.push_back(HatchLoop{kLoopExternal | kLoopPolyline, {{0, 0, 0}, {10, 0, 0.5}, {10, 10, 0}, {0, 10, -0.3}}, {}});
  HatchLoop edges{kLoopExternal, {}, {}};
  edges.edges.push_back(HatchLineEdge{{20, 0}, {30, 0}});
  edges.edges.push_back(HatchArcEdge{{30, 5}, 5, -kHalfPi, kHalfPi, true});
  edges.edges.push_back(HatchEllipseEdge{{25, 10}, {5, 0}, 0.4, 0, 2 * kHalfPi, true});
  edges.edges.push_back(HatchArcEdge{{20, 5}, 5, -kHalfPi, kHalfPi, false});  // clockwise, back down
  h.loops.push_back(edges);
  HatchSplineEdge s;
  s.degree = 2;
  s.rational = true;
  s.knots = {0, 0, 0, 1, 1, 1};
  s.control_points = {{40, 0}, {45, 10}, {50, 0}};
  s.weights = {1, 0.5, 1};
  h.loops.push_back(HatchLoop{kLoopExternal, {}, {s, HatchLineEdge{{50, 0}, {40, 0}}}});
  h.pattern.name = "ANSI31";
  h.pattern.solid = false;
  h.pattern.angle = 0.3;
  h.pattern.scale = 2;
  h.pattern.lines = {HatchPatternLine{0.3, {1, 2}, {-0.5, 1.5}, {2, -1, 0, -1}},
                     HatchPatternLine{1.2, {0, 0}, {0.25, 0.125}, {}}};
  h.style = HatchStyle::kOutermost;
  h.elevation = 1.5;
  h.seeds = {{5, 5}, {25, 5}};
  return h;
}

}  // namespace vx::drawing::test
