#pragma once
// The walk over a document for its pictures: every shown entity (inserts expanded through
// their blocks) as paths in drawing coordinates with the colour, pen and pattern it is drawn
// with. One walk serves the extents and the view primitives, so both agree.
#include <cstdint>
#include <span>
#include <string_view>

#include "drawing/model/document.h"
#include "drawing/model/expansion.h"
#include "drawing/render/affine.h"
#include "drawing/render/curve.h"

namespace vx::drawing {

struct OutlineLook {
  std::int32_t rgb = 0;     // as drawn on the background
  double pen_width = 0;     // the entity's pen width
  std::int32_t line_style = 0;  // resolved code (never by layer or by block)
  double linetype_scale = 1;    // the entity's own, times the drawing's for its dashes
};

// A hatch's gradient as drawn: its kind's name, angle (radians, turned with the insert that
// shows it), shift and its two colours as drawn.
struct AreaGradient {
  std::string_view name;
  double angle = 0, shift = 0;
  std::int32_t first = 0, second = 0;
};

struct AreaLook {
  std::int32_t rgb = 0;
  bool solid = true;
  std::string_view pattern;  // hatched areas: the pattern name (see hatch.h)
  double angle_degrees = 0;  // hatch angle
  double spacing = 0;        // hatch line spacing, drawing units
  // A file's pattern lines (drawing units, in the picture's plane): when given, the area is
  // hatched with them rather than with the families of the pattern's name.
  std::span<const HatchPatternLine> lines;
  // A gradient fill: the area is filled with it rather than with the colour or pattern.
  const AreaGradient* gradient = nullptr;
};

struct TextShape {
  std::string_view text;
  TextFrame frame;
  const TextFace* face = nullptr;  // null: the picture's own font, upright and regular
};

class ShapeSink {
 public:
  virtual ~ShapeSink() = default;
  virtual void Outline(const Path& path, const OutlineLook& look) = 0;
  // An area of one or more loops (each implicitly closed), under the even-odd rule.
  virtual void Area(std::span<const Path> loops, const AreaLook& look) = 0;
  // One run of text in its frame (see ViewText).
  virtual void Text(const TextShape& text, const OutlineLook& look) = 0;
  // An endless line through `base` along `direction` (a ray: from `base` on), for the sink to
  // draw as far as its view shows it. Endless lines have no extents.
  virtual void Endless(const ViewPoint& base, const ViewPoint& direction, bool ray, const OutlineLook& look) {
    (void)base, (void)direction, (void)ray, (void)look;
  }
  // How far (drawing units) curves flattened before they reach the sink (splines) may stray
  // from the curve; 0 when the sink has no tolerance of its own (the walk for the extents).
  virtual double Tolerance() const { return 0; }
};

// Walks every shown entity of the document into `sink`. The inserts expand under the caps of
// drawing/model/expansion.h (or narrower ones), counted over the whole walk: an insert that
// passes them is cut there, and the walk goes on with the entities after it (whose inserts
// have nothing left).
ViewReport WalkDocument(const Document& doc, std::int32_t background, ShapeSink& sink,
                        const ExpansionLimits& limits = {});
// The same over the entities first .. last of the document only, with caps of its own;
// `expanded` tells whether it expanded any insert (whose caps the walk of the whole document
// counts over every part).
ViewReport WalkEntities(const Document& doc, std::size_t first, std::size_t last, std::int32_t background,
                        ShapeSink& sink, bool& expanded);

// Entities walked as a layout's viewport shows them: placed by `map` (when `mapped`), with
// the layers of `hidden_layers` (positions in the document's layer list) left out beside those
// that are off or frozen.
struct WalkScope {
  std::span<const Entity> entities;
  Affine map;
  bool mapped = false;
  std::span<const std::uint32_t> hidden_layers;
};
ViewReport WalkEntities(const Document& doc, const WalkScope& scope, std::int32_t background, ShapeSink& sink,
                        const ExpansionLimits& limits = {});

}  // namespace vx::drawing
