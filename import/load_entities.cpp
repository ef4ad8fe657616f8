// LoadEntities, PrepareImport, ReadPoint and ReadPointAt: the way back from a CAD file to the
// host. The file is opened into the thread's drawing document, its composite entities are
// expanded, and its lines, arcs, circles, ellipses and polylines are handed to the loader as
// lines and arcs, with y turned back to the host's downward axis.
#include <cmath>
#include <string>

#include "component/cad.h"
#include "core/failure.h"
#include "core/numbers.h"
#include "core/text_case.h"
#include "drawing/model/kinds.h"

namespace vx {

namespace {

// pi, 2 pi and the full-turn tolerance as the 32-bit values the import works with.
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kFullTurnTolerance = 0.01f;
// The start angle 0 of the first half of a full circle or ellipse travels as a 16-bit integer.
constexpr std::int16_t kFirstHalfStart = 0;


// The two half arcs of a full circle or ellipse.
void FullCircle(Loader& loader, std::string& layer, float& cx, float cy, float& radius) {
  loader.AddArc(layer, cx, cy, radius, Loader::Angle{kFirstHalfStart}, kPi);
  loader.AddArc(layer, cx, cy, radius, Loader::Angle{kPi}, kTwoPi);
}

}  // namespace

void cad::ReadPoint(const Point& p, float& x, float& y) {
  Step([&] { x = ToFloat32(p.x); });
  Step([&] { y = ToFloat32(p.y); });
}

void cad::ReadPointAt(std::span<const Vertex> list, std::int32_t i, float& x, float& y) {
  auto at = [&](std::int32_t k) -> const Vertex& {
    if (k < 0 || static_cast<std::size_t>(k) >= list.size()) Fail(kOutOfRange);
    return list[static_cast<std::size_t>(k)];
  };
  Step([&] { x = ToFloat32(at(i).x); });
  Step([&] { y = ToFloat32(at(i).y); });
}

namespace {

// Expands every composite entity of the thread's document. A CadError ends the preparation
// quietly (the walk goes on with what was made); running out of memory is left to the caller.
void ExpandComposites() {
  try {
    DrawingDocument& doc = Need(ThreadDrawingControl().ActiveDocument());
    doc.Prepare();
    // The count is read afresh on every test: parts appended by an expansion are visited too.
    for (std::size_t i = 0; i < doc.Count(); ++i)
      if (doc.IsComposite(i)) doc.Expand(i, 0);
  } catch (const CadError&) {
  }
}

}  // namespace

void cad::PrepareImport() {
  Trap([&] { ExpandComposites(); });
}

bool cad::LoadEntities(const std::string& filename, Loader* loader, ImportOutcome* outcome) {
  bool opened = false;
  std::string why;
  // The entity being walked, for the report of a failed import.
  std::int64_t current = -1;
  bool walked = Trap([&] {
    Step([&] { Init(filename, 1.0f); });
    DrawingDocument& doc = Need(ThreadDrawingControl().ActiveDocument());
    if (!doc.Open(filename, 0, 0)) {
      why = "the file cannot be opened";
      return;
    }
    opened = true;
    Loader& host = Need(loader);
    host.Clear();
    // Out of memory in the expansion fails the import (the trap says so).
    ExpandComposites();

    // Working values of the whole walk: a point that cannot be read keeps the last ones.
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::int64_t last = static_cast<std::int64_t>(doc.Count()) - 1;
    for (std::int64_t n = 0; n <= last; ++n) {
      auto i = static_cast<EntityId>(n);
      current = n;
      std::string layer = doc.EntityLayerName(i);
      std::string type = UpperText(doc.Type(i));
      if (type == drawing::kKindLine) {
        ReadPoint(doc.LineStart(i), x1, y1);
        ReadPoint(doc.LineEnd(i), x2, y2);
        host.AddLine(layer, x1, -y1, x2, -y2);
      } else if (type == drawing::kKindEllipse) {
        EllipseReading el = doc.Ellipse(i);
        ReadPoint(el.center, x1, y1);
        float a1 = ToFloat32(el.rotation + el.start_angle);
        float a2 = ToFloat32(el.rotation + el.end_angle);
        float radius = ToFloat32((el.semi_axis1 + el.semi_axis2) / 2);
        float d = std::fabs(std::fabs(a1 - a2) - kTwoPi);
        if (d < kFullTurnTolerance) FullCircle(host, layer, x1, -y1, radius);
        else host.AddArc(layer, x1, -y1, radius, Loader::Angle{-a2}, -a1);
      } else if (type == drawing::kKindPolyface) {
        // Skipped on purpose.
      } else if (type == drawing::kKindArc) {
        ReadPoint(doc.Center(i), x1, y1);
        float radius = ToFloat32(doc.Radius(i));
        float start = ToFloat32(doc.StartAngle(i));
        float end = ToFloat32(doc.EndAngle(i));
        host.AddArc(layer, x1, -y1, radius, Loader::Angle{-end}, -start);
      } else if (type == drawing::kKindCircle) {
        ReadPoint(doc.Center(i), x1, y1);
        float radius = ToFloat32(doc.Radius(i));
        FullCircle(host, layer, x1, -y1, radius);
      } else if (type == drawing::kKindPolyline) {
        std::int32_t last_segment = RoundToInt32(doc.VertexCount(i) - 2);
        for (std::int64_t j = 0; j <= last_segment; ++j) {
          ReadPointAt(doc.Vertices(i), static_cast<std::int32_t>(j), x1, y1);
          ReadPointAt(doc.Vertices(i), static_cast<std::int32_t>(j + 1), x2, y2);
          host.AddLine(layer, x1, -y1, x2, -y2);
        }
      }
    }
    current = -1;
  }, why);
  if (outcome && !(walked && opened)) {
    *outcome = ImportOutcome{why, current, {}, {}};
    if (current >= 0) {
      Step([&] {
        DrawingDocument& doc = Need(ThreadDrawingControl().ActiveDocument());
        outcome->kind = doc.Type(static_cast<EntityId>(current));
        outcome->layer = doc.EntityLayerName(static_cast<EntityId>(current));
      });
    }
  }
  return walked && opened;
}

}  // namespace vx
