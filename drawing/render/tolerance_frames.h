#pragma once
// The frames of a TOLERANCE (feature control frame): its text of frame codes cut into rows
// ("^J" or a line feed) and fields ("%%v"), each field a box around its text. The symbols of the GDT font
// ({\Fgdt;j}) become the characters they show.
#include <string>
#include <string_view>
#include <vector>

namespace vx::drawing {

// Text height of a tolerance when the drawing gives none (DIMTXT's default).
inline constexpr double kToleranceTextHeight = 0.18;

// One boxed field, in the tolerance's own frame: x along its direction from the insertion
// point, y up from it (the insertion point is at the left end of the middle of the first row).
struct ToleranceField {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the box
  double text_x = 0, baseline_y = 0;      // where its text starts
  std::string text;                       // UTF-8, as drawn
};

// The boxes and texts of the frame codes at text height `height`. Empty fields have no box.
std::vector<ToleranceField> LayOutToleranceFrames(std::string_view codes, double height);

// The text of one field as drawn: GDT symbols as their characters, font and grouping codes
// left out, the %% codes of texts applied.
std::string ToleranceFieldText(std::string_view field);

}  // namespace vx::drawing
