#include "drawing/render/text_layout.h"

#include <algorithm>
#include <cmath>

#include "drawing/render/text_metrics.h"

namespace vx::drawing {

namespace {

// A text's own frame: its anchor in the drawing, its direction and the unit across it.
struct Frame {
  ViewPoint origin, along, across;  // along and across: unit vectors
  ViewPoint At(double x, double y) const {
    return {origin.x + x * along.x + y * across.x, origin.y + x * along.y + y * across.y};
  }
};

Frame FrameAt(const ViewPoint& origin, double rotation) {
  const double c = std::cos(rotation), s = std::sin(rotation);
  return Frame{origin, {c, s}, {-s, c}};
}

bool Finite(const PlacedRun& r) {
  return std::isfinite(r.position.x) && std::isfinite(r.position.y) && std::isfinite(r.x_axis.x) &&
         std::isfinite(r.x_axis.y) && std::isfinite(r.y_axis.x) && std::isfinite(r.y_axis.y);
}

// A run whose baseline starts at (x, y) of the frame, with capital height `height`, glyph
// widths scaled by `sx` (negative: mirrored) and heights by `sy`, slanted by `oblique`.
PlacedRun Run(const Frame& f, double x, double y, double height, double sx, double sy, double oblique) {
  PlacedRun r;
  r.position = f.At(x, y);
  r.x_axis = {f.along.x * height * sx, f.along.y * height * sx};
  const double slant = std::tan(oblique) * height * (sx < 0 ? -1 : 1);
  r.y_axis = {f.across.x * height * sy + f.along.x * slant, f.across.y * height * sy + f.along.y * slant};
  return r;
}

void LineText(const TextGeom& g, const TextLayout& t, std::string_view content, std::vector<PlacedRun>& runs) {
  const double advance = AdvanceOf(content), ink = InkWidthOf(content);
  if (advance <= 0) return;
  ViewPoint insertion{g.point.x, g.point.y}, alignment{t.alignment.x, t.alignment.y};
  double height = g.height, width_factor = t.width_factor, rotation = g.rotation;
  // The text is justified by the width of its ink, in drawing units.
  double width = ink * height * width_factor;
  // Where the anchor is in the text's own frame (x along, y up from the baseline), before the
  // mirrors, which turn the text about it.
  double anchor_x = 0, anchor_y = 0;
  ViewPoint origin = alignment;
  switch (t.align) {
    case TextAlign::kLeft: origin = t.baseline == TextBaseline::kBaseline ? insertion : alignment; break;
    case TextAlign::kCenter: anchor_x = width / 2; break;
    case TextAlign::kRight: anchor_x = width; break;
    case TextAlign::kMiddle: anchor_x = width / 2; anchor_y = height * XHeightPerCap() / 2; break;
    case TextAlign::kAligned:
    case TextAlign::kFit: {
      // From the insertion point to the alignment point, whatever the rotation and the width
      // factor say: centred between them (so that a mirror keeps it there).
      const double dx = alignment.x - insertion.x, dy = alignment.y - insertion.y;
      const double length = std::hypot(dx, dy);
      origin = {insertion.x + dx / 2, insertion.y + dy / 2};
      if (length > 0 && width > 0) {
        rotation = std::atan2(dy, dx);
        // Fit stretches the glyphs to the length; aligned scales them, and the height with them.
        const double stretch = ink > 0 ? length / (ink * height) : 1;
        if (t.align == TextAlign::kAligned) {
          width_factor = 1;
          height *= stretch;
        } else {
          width_factor = stretch;
        }
        width = length;
      }
      anchor_x = width / 2;
      break;
    }
  }
  if (t.align == TextAlign::kLeft || t.align == TextAlign::kCenter || t.align == TextAlign::kRight) {
    switch (t.baseline) {
      case TextBaseline::kBaseline: break;
      case TextBaseline::kBottom: anchor_y = -height * DescenderPerCap(); break;
      case TextBaseline::kMiddle: anchor_y = height / 2; break;
      case TextBaseline::kTop: anchor_y = height; break;
    }
  }
  const double sx = t.backwards ? -1 : 1, sy = t.upside_down ? -1 : 1;
  Frame f = FrameAt(origin, rotation);
  PlacedRun r = Run(f, -anchor_x * sx, -anchor_y * sy, height, width_factor * sx, sy, t.oblique);
  r.text.assign(content);
  r.advance = advance;
  if (Finite(r)) runs.push_back(std::move(r));
}

// A piece of a multi-line text's line: a word or the spaces between words, in one style.
struct Piece {
  std::string text;
  RunStyle style;
  double width = 0;  // advance, drawing units
  double ink = 0;    // width of its ink, drawing units
  bool space = false;
};

// Cuts the runs of a line into words and spaces.
std::vector<Piece> Pieces(const TextLine& line) {
  std::vector<Piece> out;
  for (const TextRun& run : line) {
    std::size_t i = 0;
    while (i < run.text.size()) {
      const bool space = run.text[i] == ' ';
      std::size_t j = i;
      while (j < run.text.size() && (run.text[j] == ' ') == space) ++j;
      Piece p{run.text.substr(i, j - i), run.style, 0, 0, space};
      const double scale = p.style.height * p.style.width_factor;
      p.width = AdvanceOf(p.text) * scale;
      p.ink = InkWidthOf(p.text) * scale;
      out.push_back(std::move(p));
      i = j;
    }
  }
  return out;
}

// The lines of a multi-line text after wrapping to `width` (0: no wrapping): a line breaks
// before the word that would pass the width, and a word wider than the width stands alone.
std::vector<std::vector<Piece>> Wrap(const std::vector<TextLine>& lines, double width) {
  std::vector<std::vector<Piece>> out;
  for (const TextLine& line : lines) {
    std::vector<Piece> pieces = Pieces(line);
    out.emplace_back();
    double used = 0;
    for (Piece& p : pieces) {
      if (width > 0 && !p.space && used + p.ink > width && !out.back().empty()) {
        // The spaces at the end of the line do not count.
        while (!out.back().empty() && out.back().back().space) out.back().pop_back();
        out.emplace_back();
        used = 0;
      }
      used += p.width;
      out.back().push_back(std::move(p));
    }
  }
  return out;
}

// From the line's start to the end of the ink of its last word.
double LineWidth(const std::vector<Piece>& line) {
  double pen = 0, ink = 0;
  for (const Piece& p : line) {
    if (!p.space) ink = pen + p.ink;
    pen += p.width;
  }
  return ink;
}

void MultilineText(const TextGeom& g, const TextLayout& t, std::string_view content, std::vector<PlacedRun>& runs,
                   const TextStyle& style) {
  // A style's width factor and slant that a file could hold but no picture can draw are
  // those of an upright text.
  constexpr double kWidest = 100, kSteepest = 1.5;  // radians: about 85 degrees
  const double width = style.width_factor > 0 && style.width_factor <= kWidest ? style.width_factor : 1;
  const double oblique = std::fabs(style.oblique) <= kSteepest ? style.oblique : 0;
  const std::vector<std::vector<Piece>> lines = Wrap(MtextLines(content, g.height, width, oblique), t.width);
  if (lines.empty()) return;
  // Baselines: the first one its tallest capital below the top, each next one a line spacing
  // (5/3 of the text height times the factor; at least that of its own tallest capital) lower.
  std::vector<double> baselines(lines.size()), widths(lines.size());
  double y = 0, widest = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    double tallest = 0;
    for (const Piece& p : lines[i]) tallest = std::max(tallest, p.style.height);
    if (tallest == 0) tallest = g.height;
    double spacing = kTextLineSpacing * t.line_spacing *
                     (t.line_spacing_style == kLineSpacingExact ? g.height : std::max(g.height, tallest));
    y -= i == 0 ? tallest : spacing;
    baselines[i] = y;
    widths[i] = LineWidth(lines[i]);
    widest = std::max(widest, widths[i]);
  }
  const double box = t.width > 0 ? t.width : widest;
  const int column = (t.attachment - 1) % 3, row = (t.attachment - 1) / 3;  // 0 left/top .. 2 right/bottom
  const double anchor_x = column == 0 ? 0 : column == 1 ? box / 2 : box;
  const double top = 0, last = baselines.back();
  const double anchor_y = row == 0 ? top : row == 1 ? (top + last) / 2 : last - g.height * DescenderPerCap();
  const Frame f = FrameAt(ViewPoint{g.point.x, g.point.y}, g.rotation);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::vector<Piece>& line = lines[i];
    std::size_t end = line.size();
    while (end > 0 && line[end - 1].space) --end;  // spaces at the end of a line show nothing
    // A paragraph's own alignment, else the attachment point's column.
    const ParagraphAlign align = line.empty() ? ParagraphAlign::kAttached : line.front().style.align;
    const int place = align == ParagraphAlign::kAttached ? column : static_cast<int>(align);
    double x = place == 0 ? 0 : place == 1 ? (box - widths[i]) / 2 : box - widths[i];
    const std::size_t first_run = runs.size();
    for (std::size_t k = 0; k < end; ++k) {
      const Piece& p = line[k];
      // Neighbouring pieces of one style make one run.
      if (runs.size() > first_run && runs.back().style == p.style) {
        runs.back().text += p.text;
        runs.back().advance += AdvanceOf(p.text);
      } else {
        PlacedRun r = Run(f, x - anchor_x, baselines[i] - anchor_y, p.style.height, p.style.width_factor, 1,
                          p.style.oblique);
        r.text = p.text;
        r.advance = AdvanceOf(p.text);
        r.style = p.style;
        if (!Finite(r)) return;
        runs.push_back(std::move(r));
      }
      x += p.width;
    }
  }
}

}  // namespace

void LayOutText(const TextGeom& g, const TextLayout& layout, std::string_view content, std::vector<PlacedRun>& runs,
                const TextStyle& style) {
  runs.clear();
  if (!(g.height > 0) || !std::isfinite(g.height) || content.empty()) return;
  if (layout.kind == TextKind::kMultiline) MultilineText(g, layout, content, runs, style);
  else LineText(g, layout, content, runs);
}

}  // namespace vx::drawing
