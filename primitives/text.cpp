// Texts. The insertion point is moved from the host's reference point by one text height
// along the text's downward normal and half a height along its direction, in host units
// before the division by the scale factor. Every step runs with errors ignored.
#include <cmath>

#include "component/cad.h"
#include "core/failure.h"
#include "core/numbers.h"
#include "primitives/protocol.h"
#include "window/frm_cad.h"

namespace vx {

using primitives::ActiveDocument;

namespace {

// A font's size in points gives the text height in drawing units: points / 100.
constexpr double kPointsPerDrawingUnit = 100.0;

}  // namespace

void cad::DrawString2(const std::string& text, double X, double Y, double FSIZE, double angle,
                      std::int32_t Color) {
  const double F = ScaleFactor;
  double shifted_y = 0, s = 0, c = 0, h = 0;
  MaybePoint point;
  // The reference point moves up by one text height (a drawing length taken off a host y).
  Step([&] { StoreChecked(shifted_y, Y - RawQuotient(FSIZE, F)); });
  Step([&] { StoreChecked(s, std::sin(angle)); });
  Step([&] { StoreChecked(c, std::cos(angle)); });
  Step([&] {
    point = MakePoint(Divide(X + FSIZE * s + FSIZE * c / 2, F),
                      Divide(-shifted_y - FSIZE * c + FSIZE * s / 2, F));
  });
  const auto layer = primitives::ResolveLayer(CurrentLayer);
  Step([&] { StoreChecked(h, RawQuotient(FSIZE, F)); });
  std::optional<EntityId> entity;
  Step([&] { entity = ActiveDocument().AddText(text, point, h); });
  primitives::PutOnLayer(entity, layer);
  Step([&] { primitives::DocumentFor(entity).SetTextRotation(*entity, angle); });
  Step([&] {
    const std::int16_t index = NearestColorIndex(Color);
    primitives::DocumentFor(entity).SetColor(*entity, index);
  });
  Step([&] { primitives::DocumentFor(entity).Update(*entity); });
}

void cad::DrawString(const std::string& text, double X, double Y, std::shared_ptr<FontObject>& Fnt,
                     double angle, std::int32_t Color) {
  const double F = ScaleFactor;
  // Without a font the window's own is used, and handed back to the caller.
  if (!Fnt) Step([&] { Fnt = window::ThreadWindow().Font(); });
  double size = 0, h = 0, t = 0, s = 0, c = 0;
  MaybePoint point;
  Step([&] { StoreChecked(size, Need(Fnt).Size()); });
  Step([&] { StoreChecked(h, size / kPointsPerDrawingUnit); });
  Step([&] { StoreChecked(t, F * h); });  // the height in host units
  Step([&] { StoreChecked(s, std::sin(angle)); });
  Step([&] { StoreChecked(c, std::cos(angle)); });
  Step([&] {
    point = MakePoint(Divide(X + t * s + t * c / 2, F), Divide(-Y - t * c + t * s / 2, F));
  });
  const auto layer = primitives::ResolveLayer(CurrentLayer);
  std::optional<EntityId> entity;
  Step([&] { entity = ActiveDocument().AddText(text, point, h); });
  primitives::PutOnLayer(entity, layer);
  Step([&] { primitives::DocumentFor(entity).SetTextRotation(*entity, angle); });
  Step([&] {
    const std::int16_t index = NearestColorIndex(Color);
    primitives::DocumentFor(entity).SetColor(*entity, index);
  });
  Step([&] { primitives::DocumentFor(entity).Update(*entity); });
}

void cad::DrawString(const std::string& text, double X, double Y, const std::shared_ptr<FontObject>& Fnt,
                     double angle, std::int32_t Color) {
  std::shared_ptr<FontObject> font = Fnt;  // the window's font, when it is null, is not handed back
  DrawString(text, X, Y, font, angle, Color);
}

}  // namespace vx
