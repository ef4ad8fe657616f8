// The boundary of a HATCH record: loops of polyline paths or of edges (lines, arcs,
// elliptic arcs, splines), flattened into the document's vertex pool. Arcs keep their
// curvature as bulges; elliptic arcs become short chords, splines their control polygon.
#include <cmath>
#include <limits>

#include "drawing/dxf/entity_reader.h"
#include "drawing/model/geometry.h"

namespace vx::drawing::dxf {

namespace {

constexpr double kRadiansPerDegree = kPi / 180.0;
constexpr std::int64_t kPolylinePath = 2;
constexpr std::int64_t kEdgeLine = 1, kEdgeArc = 2, kEdgeEllipse = 3, kEdgeSpline = 4;
constexpr int kChordsPerTurn = 32;  // elliptic arcs

class Cursor {
 public:
  explicit Cursor(std::span<const Group> groups, std::size_t at) : groups_(groups), at_(at) {}

  bool AtCode(int code) const { return at_ < groups_.size() && groups_[at_].code == code; }
  const Group& Take(int code) {
    if (!AtCode(code)) {
      std::string found = at_ < groups_.size() ? "group " + std::to_string(groups_[at_].code) : "the end of the record";
      throw RecordError("boundary group " + std::to_string(code) + " expected, found " + found);
    }
    return groups_[at_++];
  }
  double Real(int code) { return Take(code).real; }
  std::int64_t Int(int code) { return Take(code).integer; }
  bool Optional(int code, double& value) {
    if (!AtCode(code)) return false;
    value = groups_[at_++].real;
    return true;
  }
  // A count read from the file, checked against the groups that are left (each counted
  // item takes at least `groups_each` groups).
  std::size_t Count(int code, std::size_t groups_each) {
    std::int64_t n = Int(code);
    std::size_t left = groups_.size() - at_;
    if (n < 0 || static_cast<std::uint64_t>(n) * groups_each > left)
      throw RecordError("a boundary count of " + std::to_string(n) + " does not fit the record");
    return static_cast<std::size_t>(n);
  }

 private:
  std::span<const Group> groups_;
  std::size_t at_;
};

// Appends an arc from angle a0 through `sweep` (radians, negative clockwise) as vertices with
// bulges, in halves when it is more than half a turn.
void AppendArc(std::vector<Vertex>& loop, double cx, double cy, double r, double a0, double sweep) {
  int parts = std::fabs(sweep) > kPi ? 2 : 1;
  double step = sweep / parts;
  for (int i = 0; i < parts; ++i) {
    double a = a0 + step * i;
    loop.push_back(Vertex{cx + r * std::cos(a), cy + r * std::sin(a), 0, std::tan(step / 4)});
  }
}

// The sweep from a start to an end angle (radians) in (0, 2 pi].
double SweepOf(double start, double end) {
  double sweep = std::fmod(end - start, kTwoPi);
  if (sweep <= 0) sweep += kTwoPi;
  return sweep;
}

void ReadEdge(Cursor& c, std::vector<Vertex>& loop) {
  std::int64_t type = c.Int(72);
  if (type == kEdgeLine) {
    double x = c.Real(10), y = c.Real(20);
    c.Real(11);
    c.Real(21);
    loop.push_back(Vertex{x, y, 0, 0});
  } else if (type == kEdgeArc) {
    double x = c.Real(10), y = c.Real(20), r = c.Real(40);
    double a0 = c.Real(50) * kRadiansPerDegree, a1 = c.Real(51) * kRadiansPerDegree;
    bool ccw = c.Int(73) != 0;
    // A clockwise edge keeps its angles mirrored.
    if (ccw) AppendArc(loop, x, y, r, a0, SweepOf(a0, a1));
    else AppendArc(loop, x, y, r, -a0, -SweepOf(a0, a1));
  } else if (type == kEdgeEllipse) {
    double x = c.Real(10), y = c.Real(20), mx = c.Real(11), my = c.Real(21), ratio = c.Real(40);
    double a0 = c.Real(50) * kRadiansPerDegree, a1 = c.Real(51) * kRadiansPerDegree;
    bool ccw = c.Int(73) != 0;
    double sweep = ccw ? SweepOf(a0, a1) : -SweepOf(a0, a1);
    double start = ccw ? a0 : -a0;
    int chords = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / kTwoPi * kChordsPerTurn)));
    for (int i = 0; i < chords; ++i) {
      double t = start + sweep * i / chords;
      double u = std::cos(t), v = std::sin(t) * ratio;
      loop.push_back(Vertex{x + u * mx - v * my, y + u * my + v * mx, 0, 0});
    }
  } else if (type == kEdgeSpline) {
    c.Int(94);
    bool rational = c.Int(73) != 0;
    c.Int(74);
    std::size_t knots = c.Count(95, 1);
    std::size_t points = c.Count(96, 2);
    for (std::size_t i = 0; i < knots; ++i) c.Real(40);
    for (std::size_t i = 0; i < points; ++i) {
      double px = c.Real(10), py = c.Real(20);
      double weight = 0;
      if (rational) c.Optional(42, weight);
      loop.push_back(Vertex{px, py, 0, 0});
    }
    if (c.AtCode(97)) {
      std::size_t fit = c.Count(97, 2);
      for (std::size_t i = 0; i < fit; ++i) {
        c.Real(11);
        c.Real(21);
      }
      double skip = 0;
      for (int code : {12, 22, 13, 23}) c.Optional(code, skip);
    }
  } else {
    throw RecordError("unknown boundary edge type " + std::to_string(type));
  }
}

}  // namespace

HatchGeom ReadHatch(ReadContext& cx, const Fields& f, const Ocs& ocs) {
  HatchGeom g;
  std::string pattern = cx.Decode(f.Text(2));
  g.solid = f.Int(70) != 0 || UpperAscii(pattern) == "SOLID";
  g.pattern = cx.doc.AddText(pattern);
  double elevation = f.Real(30);

  std::size_t at = 0;
  while (at < f.groups.size() && f.groups[at].code != 91) ++at;
  if (at == f.groups.size()) throw RecordError("HATCH without its number of boundary loops");
  Cursor c(f.groups, at);
  std::size_t loops = c.Count(91, 2);
  std::vector<Vertex> all;
  std::vector<std::uint32_t> lengths;
  for (std::size_t i = 0; i < loops; ++i) {
    std::vector<Vertex> loop;
    std::int64_t flags = c.Int(92);
    if (flags & kPolylinePath) {
      // Whether the path has bulges; its closed flag (73) changes nothing: a loop is closed.
      bool has_bulge = c.AtCode(72) && c.Int(72) != 0;
      if (c.AtCode(73)) c.Int(73);
      std::size_t n = c.Count(93, 2);
      for (std::size_t k = 0; k < n; ++k) {
        double x = c.Real(10), y = c.Real(20), bulge = 0;
        if (has_bulge) c.Optional(42, bulge);
        loop.push_back(Vertex{x, y, 0, bulge});
      }
    } else {
      std::size_t edges = c.Count(93, 1);
      for (std::size_t k = 0; k < edges; ++k) ReadEdge(c, loop);
    }
    if (c.AtCode(97)) {
      std::size_t sources = c.Count(97, 1);
      for (std::size_t k = 0; k < sources; ++k) c.Take(330);
    }
    for (Vertex& v : loop) {
      Point w = ocs.ToWorld(Point{v.x, v.y, elevation});
      v = Vertex{w.x, w.y, w.z, ocs.Mirrored() ? -v.bulge : v.bulge};
    }
    if (loop.size() > std::numeric_limits<std::uint32_t>::max()) throw RecordError("a boundary loop too long");
    lengths.push_back(static_cast<std::uint32_t>(loop.size()));
    all.insert(all.end(), loop.begin(), loop.end());
  }
  g.vertices = cx.doc.AddVertices(all);
  g.loops = PoolRange{static_cast<std::uint32_t>(cx.doc.loop_lengths.size()), static_cast<std::uint32_t>(lengths.size())};
  cx.doc.loop_lengths.insert(cx.doc.loop_lengths.end(), lengths.begin(), lengths.end());
  return g;
}

}  // namespace vx::drawing::dxf
