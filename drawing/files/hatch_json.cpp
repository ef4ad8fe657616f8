/*
 * Builds the JSON members of one hatch by joining strings from small helpers, one for an edge, a
 * loop, a pattern line and a gradient colour. HatchJsonFields is the entry: it writes the pattern,
 * then the loops and seeds, and ends with the gradient, if there is one. Lists go through one
 * template, and floating-point numbers and names through JsonNumber and JsonString, so number form
 * and escaping match the rest of the document. No state is kept between calls.
 */
#include "drawing/files/hatch_json.h"

#include <type_traits>

#include "drawing/files/json.h"

namespace vx::drawing {

namespace {

std::string Xy(const HatchPoint& p) { return "[" + JsonNumber(p.x) + ", " + JsonNumber(p.y) + "]"; }

// Calls item on the elements in order and puts ", " between the results; an empty vector gives
// "[]". The callable must return finished JSON, since nothing is quoted or escaped here.
template <class T, class F>
std::string List(const std::vector<T>& items, F item) {
  std::string s = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) s += ", ";
    s += item(items[i]);
  }
  return s + "]";
}

std::string Numbers(const std::vector<double>& v) { return List(v, [](double d) { return JsonNumber(d); }); }
std::string Flag(bool b) { return b ? "true" : "false"; }

// The edge's type picks the branch at compile time. The last branch takes whatever alternative is
// left, so a new edge type needs its own test ahead of it.
std::string EdgeJson(const HatchEdge& edge) {
  return std::visit(
      [](const auto& e) -> std::string {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, HatchLineEdge>) {
          return "{\"type\": \"line\", \"start\": " + Xy(e.start) + ", \"end\": " + Xy(e.end) + "}";
        } else if constexpr (std::is_same_v<E, HatchArcEdge>) {
          return "{\"type\": \"arc\", \"center\": " + Xy(e.center) + ", \"radius\": " + JsonNumber(e.radius) +
                 ", \"start_angle\": " + JsonNumber(e.start_angle) + ", \"end_angle\": " + JsonNumber(e.end_angle) +
                 ", \"ccw\": " + Flag(e.ccw) + "}";
        } else if constexpr (std::is_same_v<E, HatchEllipseEdge>) {
          return "{\"type\": \"ellipse\", \"center\": " + Xy(e.center) + ", \"major_axis\": " + Xy(e.major_axis) +
                 ", \"ratio\": " + JsonNumber(e.ratio) + ", \"start_angle\": " + JsonNumber(e.start_angle) +
                 ", \"end_angle\": " + JsonNumber(e.end_angle) + ", \"ccw\": " + Flag(e.ccw) + "}";
        } else {
          // Weights and fit points are written even when empty, as "[]", unlike those of a spline
          // entity, which leaves them out.
          return "{\"type\": \"spline\", \"degree\": " + std::to_string(e.degree) + ", \"rational\": " +
                 Flag(e.rational) + ", \"periodic\": " + Flag(e.periodic) + ", \"knots\": " + Numbers(e.knots) +
                 ", \"control_points\": " + List(e.control_points, Xy) + ", \"weights\": " + Numbers(e.weights) +
                 ", \"fit_points\": " + List(e.fit_points, Xy) + "}";
        }
      },
      edge);
}

// A loop has either "vertices" or "edges", never both, so a reader can tell the two forms apart by
// the member present. A polyline vertex at 1, 2 with bulge 0.5 becomes [1, 2, 0.5].
std::string LoopJson(const HatchLoop& loop) {
  std::string s = "{\"flags\": " + std::to_string(loop.flags);
  if (loop.IsPolyline()) {
    s += ", \"vertices\": " + List(loop.vertices, [](const HatchVertex& v) {
           return "[" + JsonNumber(v.x) + ", " + JsonNumber(v.y) + ", " + JsonNumber(v.bulge) + "]";
         });
  } else {
    s += ", \"edges\": " + List(loop.edges, EdgeJson);
  }
  return s + "}";
}

std::string LineJson(const HatchPatternLine& l) {
  return "{\"angle\": " + JsonNumber(l.angle) + ", \"base\": " + Xy(l.base) + ", \"offset\": " + Xy(l.offset) +
         ", \"dashes\": " + Numbers(l.dashes) + "}";
}

// A negative true_color means none and drops the member: value 0, index 1 and true_color -1 give
// {"value": 0, "color": 1}.
std::string GradientColorJson(const HatchGradientColor& c) {
  return "{\"value\": " + JsonNumber(c.value) + ", \"color\": " + std::to_string(c.index) +
         (c.true_color >= 0 ? ", \"true_color\": " + std::to_string(c.true_color) : std::string()) + "}";
}

// Only a gradient hatch has the member.
std::string GradientJson(const HatchGradient& g) {
  if (!g.on) return {};
  return ", \"gradient\": {\"name\": " + JsonString(g.name) + ", \"angle\": " + JsonNumber(g.angle) +
         ", \"shift\": " + JsonNumber(g.shift) + ", \"single_color\": " + Flag(g.single_color) +
         ", \"tint\": " + JsonNumber(g.tint) + ", \"colors\": " + List(g.colors, GradientColorJson) + "}";
}

}  // namespace

// The text starts with a comma and leaves the object open, so the caller must have written a
// member before it and must close the object after it.
std::string HatchJsonFields(const HatchGeom& h) {
  const HatchPattern& p = h.pattern;
  return ", \"pattern\": " + JsonString(p.name) + ", \"solid\": " + Flag(p.solid) +
         ", \"pattern_type\": " + std::to_string(static_cast<int>(p.type)) + ", \"pattern_angle\": " +
         JsonNumber(p.angle) + ", \"pattern_scale\": " + JsonNumber(p.scale) + ", \"double\": " +
         Flag(p.double_hatch) + ", \"pattern_lines\": " + List(p.lines, LineJson) + ", \"style\": " +
         std::to_string(static_cast<int>(h.style)) + ", \"elevation\": " + JsonNumber(h.elevation) +
         ", \"loops\": " + List(h.loops, LoopJson) + ", \"seeds\": " + List(h.seeds, Xy) + GradientJson(h.gradient);
}

}  // namespace vx::drawing
