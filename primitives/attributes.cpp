// The attribute protocol of the drawing calls: current layer, layer resolution, nearest
// palette colour and the fill pattern of a fill style.
#include <array>
#include <cmath>
#include <new>
#include <stdexcept>

#include "component/cad.h"
#include "core/color.h"
#include "core/failure.h"
#include "primitives/protocol.h"

namespace vx {

namespace primitives {

namespace {
constexpr const char* kOutOfMemory = "Out of memory";
}

VertexList MakeVertexList(std::int64_t count) {
  if (count < 0) Fail(kOutOfRange);
  try {
    return VertexList(static_cast<std::size_t>(count));
  } catch (const std::bad_alloc&) {
    Fail(kOutOfMemory);
  } catch (const std::length_error&) {
    Fail(kOutOfMemory);
  }
}

DrawingDocument& ActiveDocument() { return Need(ThreadDrawingControl().ActiveDocument()); }

DrawingDocument& DocumentFor(const std::optional<EntityId>& entity) {
  Need(entity);
  return ActiveDocument();
}

std::optional<LayerId> ResolveLayer(const std::string& current_layer) {
  std::optional<LayerId> layer;
  Step([&] { layer = ActiveDocument().FindLayer(current_layer); });
  if (!layer && !current_layer.empty()) Step([&] { layer = ActiveDocument().AddLayer(current_layer); });
  return layer;
}

void PutOnLayer(const std::optional<EntityId>& entity, const std::optional<LayerId>& layer) {
  if (!layer) return;
  Step([&] {
    const std::string name = ActiveDocument().LayerName(*layer);
    primitives::DocumentFor(entity).SetEntityLayer(*entity, name);
  });
}

}  // namespace primitives

namespace {

// The palette entries the search reads, and the distance every entry beats.
constexpr std::int16_t kFirstPaletteIndex = 1;
constexpr std::int16_t kLastPaletteIndex = 16;
constexpr float kFarthest = 1.0e8f;

// Fill pattern code of each fill style 0 to 5; every other style fills solid.
constexpr std::array<std::int16_t, 6> kPatternOfStyle{1, 7, 5, 2, 3, 4};
constexpr std::int16_t kSolidPattern = primitives::kSolidFill;

}  // namespace

bool cad::SetCurrentLayer(std::string& layname) {
  CurrentLayer = layname;
  return false;  // the result is false in every case
}

bool cad::SetCurrentLayer(const std::string& layname) {
  std::string name = layname;
  return SetCurrentLayer(name);
}

std::int16_t cad::NearestColorIndex(std::int32_t color) {
  const Rgb16 c = SplitRgb(color);
  float best_distance = kFarthest;
  std::int16_t best_index = kFirstPaletteIndex;
  // Read from the control on every call: a palette changed in between counts. The reads
  // are the control's palette reads, made in place where the control shows its table.
  DrawingControl& control = ThreadDrawingControl();
  for (std::int16_t i = kFirstPaletteIndex; i <= kLastPaletteIndex; ++i) {
    const Rgb16 e = SplitRgb(control.ReadPaletteEntry(i));
    const double dg = c.green - e.green, dr = c.red - e.red, db = c.blue - e.blue;
    const float distance = static_cast<float>(std::sqrt(dg * dg + dr * dr + db * db) / 3.0);
    if (distance < best_distance) {  // strictly less: a tie keeps the lower index
      best_distance = distance;
      best_index = i;
    }
  }
  return best_index;
}

std::int16_t cad::HatchOfStyle(std::int32_t style) {
  if (style < 0 || style >= static_cast<std::int32_t>(kPatternOfStyle.size())) return kSolidPattern;
  return kPatternOfStyle[static_cast<std::size_t>(style)];
}

}  // namespace vx
