#pragma once
// Texts as lines to draw: the control codes of single-line texts (%%d, %%c, %%p, %%%) and of
// multi-line texts (\P new paragraph, formatting groups and switches) turned into plain
// UTF-8 lines; and the width estimate the extents use.
#include <string>
#include <string_view>
#include <vector>

namespace vx::drawing {

// Advance of one character, in text heights (capital height), for the extents of texts.
inline constexpr double kTextAdvancePerHeight = 0.8;
// Capital height of the picture's font (DejaVu Sans) as a share of its font size: a text of
// height h is drawn at font size h / kCapHeightShare.
inline constexpr double kCapHeightShare = 0.73;
// Font families back ends draw texts in, first choice first.
inline constexpr const char* kTextFontFamily = "DejaVu Sans";
// Distance between the baselines of the lines of a multi-line text, in text heights.
inline constexpr double kTextLineSpacing = 5.0 / 3.0;

// The text of a single-line text entity as drawn.
std::string PlainText(std::string_view text);

// The lines of a multi-line text entity as drawn.
std::vector<std::string> PlainLines(std::string_view mtext);

// Characters (UTF-8 code points) of a text.
std::size_t CharacterCount(std::string_view text);

// The character every back end draws for what cannot be shown: U+FFFD.
inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// Appends `text` as a picture can show it: valid UTF-8 stays, every byte that is not part of a
// valid sequence (and the noncharacters U+FFFE, U+FFFF and their kin) becomes the replacement
// character, a tab a space, other control characters are left out.
void AppendShowable(std::string_view text, std::string& out);

}  // namespace vx::drawing
