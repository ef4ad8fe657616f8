#pragma once
// The view of a drawing: the document turned once into what a picture shows, in drawing
// units (y up), for every back end to draw (SVG, PNG, the window's GDI painting).
//
// - Polylines: lines, arcs, circles, ellipses, rectangles, polyline outlines (arc segments
//   included), polyface edges and points (a point is a polyline of one point, drawn as a dot).
//   Curves are flattened so that no chord strays more than ViewOptions::tolerance_pixels from
//   the curve at the zoom to the whole drawing in a picture of the given size. The first and
//   last point of a flattened arc are its exact end points.
// - Fills: closed areas (filled rectangles, polylines and arcs, solids, hatches) as one or more
//   loops under the even-odd rule, either solid or hatched: a hatched fill carries the pattern
//   lines already clipped to its area, as segments, so every back end draws the same lines.
// - Gradient fills: a hatch's area filled with a blend of colours (gradient.h), as a linear or
//   radial gradient with its colour stops.
// - Texts: one run per line of text (or stretch of a line in one style), placed as CAD programs
//   place texts (text_layout.h), with its frame and colour.
//
// Each primitive carries the RGB colour (red in the low byte) of its palette index, resolved
// by layer and by block, its pen width and its dash pattern. Inserts are expanded while the
// view is made (under the caps of drawing/model/expansion.h); the document is not changed.
// Entities on layers that are off or frozen are not shown and do not count for the extents.
//
// Back ends receive the primitives one at a time (ViewSink, DrawView), so a picture of a large
// drawing holds no more than the document and the picture itself; MakeView keeps them all.
#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "drawing/model/document.h"
#include "drawing/render/viewport.h"

namespace vx::drawing {

inline constexpr std::int32_t kRgbWhite = 0xFFFFFF;
inline constexpr std::int32_t kRgbBlack = 0x000000;

struct ViewOptions {
  // The picture the view is made for: the flattening tolerance and the densest hatch and dash
  // patterns follow from its pixel size at the zoom to the whole drawing.
  int width = 1600, height = 1200;
  double tolerance_pixels = 0.1;
  // Background colour. A colour that equals it (palette white on white, black on black) is
  // drawn in the contrast colour instead, the way CAD programs show colour 7.
  std::int32_t background = kRgbWhite;
  // The part of the drawing the picture shows (drawing units), centred at one scale for both
  // axes; empty: the whole drawing with a margin.
  ViewBox window{};
  // A layout of paper space to show in place of model space (its sheet fills the picture).
  const Layout* layout = nullptr;
};

struct ViewPoint {
  double x = 0, y = 0;
  friend bool operator==(const ViewPoint&, const ViewPoint&) = default;
};

// A range of one of the pools of ViewPrimitives.
struct ViewRange {
  std::uint32_t first = 0, count = 0;
};

// A dash pattern in drawing units: lengths alternate dash, gap, dash, gap ... (an even
// count; a dash of length 0 is a dot), starting `offset` units into the pattern. The
// pattern with no lengths is a solid line.
struct ViewDash {
  std::vector<double> lengths;
  double offset = 0;
  friend bool operator==(const ViewDash&, const ViewDash&) = default;
};

// How a line is drawn. Width in pixels of the picture (the device pen width of the entity;
// below 1 draws one pixel wide); dash is a position in ViewPrimitives::dashes (0: solid).
struct ViewPen {
  std::int32_t rgb = kRgbBlack;
  double width = 0;
  std::uint32_t dash = 0;
};

// Widest pen a picture draws, in pixels.
inline constexpr double kWidestPenPixels = 64;
// The width in pixels a back end strokes a pen with: at least one pixel, at most the widest.
inline double PenPixels(const ViewPen& pen) {
  return pen.width > 1 ? (pen.width < kWidestPenPixels ? pen.width : kWidestPenPixels) : 1.0;
}

struct ViewPolyline {
  ViewRange points;  // in ViewPrimitives::points
  bool closed = false;
  ViewPen pen;
};

// A colour of a gradient at its place along it (0 to 1).
struct ViewGradientStop {
  double offset = 0;
  std::int32_t rgb = kRgbBlack;
  friend bool operator==(const ViewGradientStop&, const ViewGradientStop&) = default;
};

// A gradient in drawing units: linear along the line from `start` (offset 0) to `end` (offset
// 1), the same colour across it; or radial about `start`, offset 1 at the distance of `end`.
// Colours blend linearly between the stops (in offset order); before the first and after the
// last the end colours go on.
struct ViewGradient {
  bool radial = false;
  ViewPoint start, end{1, 0};
  std::vector<ViewGradientStop> stops;
  friend bool operator==(const ViewGradient&, const ViewGradient&) = default;
};

inline constexpr std::uint32_t kNoGradient = 0xFFFFFFFF;

struct ViewFill {
  ViewRange loops;   // in ViewPrimitives::loops; each loop a range of points, implicitly closed
  std::int32_t rgb = kRgbBlack;
  bool solid = true;
  ViewRange hatch;   // hatched fills: segments, two points each, in ViewPrimitives::points
  std::uint32_t gradient = kNoGradient;  // gradient fills: its place in ViewPrimitives::gradients
};

// Where a run of text is drawn: its glyphs are laid out with a capital height of 1 and their
// baseline on the x axis, and the point (x, y) of that layout is drawn at
// position + x * x_axis + y * y_axis: x_axis carries the direction, the height times the width
// factor and a mirror, y_axis the height, the slant and a mirror.
struct TextFrame {
  ViewPoint position;  // start of the baseline
  ViewPoint x_axis{1, 0}, y_axis{0, 1};
  double advance = 0;  // the run's width in capital heights, as the layout measured it

  // Capital height in drawing units (across the baseline).
  double Height() const {
    const double length = std::hypot(x_axis.x, x_axis.y);
    return length > 0 ? std::fabs(x_axis.x * y_axis.y - x_axis.y * y_axis.x) / length : std::hypot(y_axis.x, y_axis.y);
  }
  // Direction of the baseline, radians counter-clockwise.
  double Rotation() const { return std::atan2(x_axis.y, x_axis.x); }
};

// One run of text: a line of a text, or a stretch of a line in one style.
// The font a text is drawn in: the TrueType family of its style (empty: the picture's own
// font, DejaVu Sans, which stands in for SHX fonts and for families that are not installed),
// bold and italic as the style's font has them.
struct TextFace {
  std::string family;
  bool bold = false, italic = false;
  friend bool operator==(const TextFace&, const TextFace&) = default;
};

struct ViewText : TextFrame {
  std::string text;  // UTF-8, every character one that can be shown
  ViewPen pen;
  TextFace face;
};

enum class ViewKind : std::uint8_t { kPolyline, kFill, kText };

// One primitive in drawing order: its kind and its position in that kind's list.
struct ViewItem {
  ViewKind kind;
  std::uint32_t index;
};

// What a picture is made for: its size, the zoom to the whole drawing, the flattening
// tolerance and the background.
struct ViewFrame {
  int width = 0, height = 0;  // pixels
  ViewBox extents;            // of the whole drawing, exact for lines and curves
  ViewTransform fit;          // the zoom to the whole drawing for that size
  double tolerance = 0;       // flattening tolerance used, drawing units
  std::int32_t background = kRgbWhite;
};

// What a view left out. The inserts of a drawing expand under the caps of
// drawing/model/expansion.h, counted over the whole picture: an insert that passes them is cut
// there and the picture shows what fits (the other entities of the drawing all the same).
struct ViewReport {
  bool cut = false;        // some inserts were cut at the caps
  std::size_t parts = 0;   // parts the inserts placed (at most the cap)
};

// A back end that draws the primitives of a view as they are made, one at a time in drawing
// order, so that a picture never holds them all. The spans are valid during the call only.
class ViewSink {
 public:
  virtual ~ViewSink() = default;
  // Once, before the first primitive.
  virtual void Begin(const ViewFrame& frame) = 0;
  // A polyline; `dash` is the pattern of pen.dash (pen.dash 0: solid), the same pattern for
  // the same number throughout one view.
  virtual void Polyline(std::span<const ViewPoint> points, bool closed, const ViewPen& pen,
                        const ViewDash& dash) = 0;
  // A fill: its loops (ranges of `points`, each implicitly closed, even-odd rule), and for a
  // hatched fill its pattern lines (`hatch`, two points a segment).
  virtual void Fill(std::span<const ViewPoint> points, std::span<const ViewRange> loops,
                    std::span<const ViewPoint> hatch, std::int32_t rgb, bool solid) = 0;
  // A gradient fill: its loops as for Fill, filled with the gradient. Back ends that draw no
  // gradients get a solid fill in the colour of the gradient's middle.
  virtual void Gradient(std::span<const ViewPoint> points, std::span<const ViewRange> loops,
                        const ViewGradient& gradient);
  virtual void Text(const ViewText& text) = 0;
  // Once, after the last primitive.
  virtual void End() {}
};

// Makes the view of the document for the picture `options` describe and hands it to `sink`:
// a first walk over the document finds the extents (and with them the zoom and the
// flattening tolerance), the second makes the primitives.
ViewReport DrawView(const Document& doc, const ViewOptions& options, ViewSink& sink);

// The view of a document held whole, for callers that draw it more than once or look into it.
struct ViewPrimitives {
  std::vector<ViewPoint> points;
  std::vector<ViewRange> loops;
  std::vector<ViewPolyline> polylines;
  std::vector<ViewFill> fills;
  std::vector<ViewText> texts;
  std::vector<ViewGradient> gradients;
  std::vector<ViewDash> dashes{ViewDash{}};  // entry 0: solid
  std::vector<ViewItem> order;               // everything above, in the drawing's order

  ViewBox extents;              // of the whole drawing, exact for lines and curves
  int width = 0, height = 0;    // the picture size it was made for
  double tolerance = 0;         // flattening tolerance used, drawing units
  std::int32_t background = kRgbWhite;
  ViewReport report;

  std::span<const ViewPoint> PointsOf(ViewRange r) const {
    return std::span<const ViewPoint>(points).subspan(r.first, r.count);
  }
  // The zoom to the whole drawing for the picture size the view was made for.
  ViewTransform Fit() const;
};

// The extents of everything the view of the document shows: lines, arcs and curves exactly
// (their extreme points, not their control boxes), texts by an estimate of their width.
ViewBox DrawingExtents(const Document& doc);

// The view held whole (DrawView into a list of everything).
ViewPrimitives MakeView(const Document& doc, const ViewOptions& options = {});

// Hands a view held whole to a back end, as DrawView would have.
void ReplayView(const ViewPrimitives& view, ViewSink& sink);
// The primitives of a view (or of one batch of it) handed to a back end in order, without its
// Begin and End.
void ReplayPrimitives(const ViewPrimitives& view, ViewSink& sink);

// Makes the view as DrawView does and hands its primitives over in batches of about
// `batch_items` each, in the drawing's order (a batch's dash list holds every pattern its
// polylines name), so that a back end may draw one batch while the next is made, or draw it on
// several threads, and a picture still never holds them all: `begin` once with the frame,
// then `batch` for each batch, which may take the primitives (swap them out of the list it is
// given); the list is emptied after the call.
ViewReport DrawViewInBatches(const Document& doc, const ViewOptions& options, std::size_t batch_items,
                             const std::function<void(const ViewFrame&)>& begin,
                             const std::function<void(ViewPrimitives&)>& batch);

}  // namespace vx::drawing
