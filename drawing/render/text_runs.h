#pragma once
// Texts as what they show: the control codes of single-line texts (%%d, %%c, %%p, %%%, %%nnn)
// and the formatting codes of multi-line texts (\P paragraphs and line breaks, special
// characters, \U+XXXX, stacked fractions, height, width, slant and colour changes in groups
// { }) turned into lines of runs of plain UTF-8, each run in one style.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vx::drawing {

// Capital height of the picture's font (DejaVu Sans) as a share of its font size: a text of
// height h is drawn at font size h / kCapHeightShare.
inline constexpr double kCapHeightShare = 0.729;
// Font families back ends draw texts in, first choice first.
inline constexpr const char* kTextFontFamily = "DejaVu Sans";
// The family of a text's font as back ends name it: the style's TrueType family with every
// character but letters, digits, spaces and - _ . left out (a name for a font, never markup),
// or kTextFontFamily when nothing remains.
std::string FontFamilyName(std::string_view family);

// Distance between the baselines of the lines of a multi-line text at line spacing 1, in
// text heights (CAD programs' "3 on 5").
inline constexpr double kTextLineSpacing = 5.0 / 3.0;

// The text of a single-line text entity as drawn.
std::string PlainText(std::string_view text);

// How the lines of a paragraph of a multi-line text stand in its box (\pxq? codes); kAttached:
// as the attachment point puts them.
enum class ParagraphAlign : std::int8_t { kAttached = -1, kLeft = 0, kCenter = 1, kRight = 2 };

// How a stretch of a multi-line text looks, as its formatting codes set it.
struct RunStyle {
  double height = 0;             // capital height, drawing units
  double width_factor = 1;       // glyph widths relative to their height
  double oblique = 0;            // slant, radians, positive to the right
  std::int32_t color = -1;       // a standard colour index (\C), -1: the entity's colour
  std::int32_t true_color = -1;  // RGB, red in the low byte (\c), -1: none
  bool underline = false, overline = false, strike = false;  // \L, \O, \K (\l, \o, \k end them)
  ParagraphAlign align = ParagraphAlign::kAttached;         // of the paragraph the run is in
  friend bool operator==(const RunStyle&, const RunStyle&) = default;
};

struct TextRun {
  std::string text;  // UTF-8
  RunStyle style;
};

// One line of a multi-line text as its codes break it (paragraphs, line breaks, columns), before
// it is wrapped to the text's width.
using TextLine = std::vector<TextRun>;

// The lines of a multi-line text whose height is `height`, in a style whose width factor and
// slant (radians) are given (the text's codes change them from there).
std::vector<TextLine> MtextLines(std::string_view mtext, double height, double width_factor = 1, double oblique = 0);

// Characters (UTF-8 code points) of a text.
std::size_t CharacterCount(std::string_view text);

// The character every back end draws for what cannot be shown: U+FFFD.
inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// Appends `text` as a picture can show it: valid UTF-8 stays, every byte that is not part of a
// valid sequence (and the noncharacters U+FFFE, U+FFFF and their kin) becomes the replacement
// character, a tab a space, other control characters are left out.
void AppendShowable(std::string_view text, std::string& out);

}  // namespace vx::drawing
