#pragma once
// Texts placed as CAD programs place them: a single-line text by its justification (left,
// centre, right on the baseline, bottom, middle or top of its alignment point; aligned and fit
// between its two points), width factor, slant and mirrors; a multi-line text by its
// formatting codes, wrapped to its width, its lines spaced by its line spacing and the block of
// them put at its attachment point. The widths come from the font the pictures draw in
// (text_metrics.h).
#include <string>
#include <vector>

#include "drawing/model/document.h"
#include "drawing/render/text_runs.h"
#include "drawing/render/view.h"

namespace vx::drawing {

// One run of a text as placed, in its frame (in the drawing's coordinates, before any insert's
// map).
struct PlacedRun : TextFrame {
  std::string text;  // UTF-8, what the run shows
  RunStyle style;    // its colour, if its codes change it
};

// Lays out the text (its shown content: `content`) into `runs` (cleared first). A text that
// shows nothing, or whose height or placement is not finite, gives no runs. A multi-line text
// takes the width factor and slant of its style (`style`); a single-line text has its own.
void LayOutText(const TextGeom& g, const TextLayout& layout, std::string_view content, std::vector<PlacedRun>& runs,
                const TextStyle& style);

}  // namespace vx::drawing
