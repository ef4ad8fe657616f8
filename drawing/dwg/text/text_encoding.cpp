/*
 * Turns the document's UTF-8 texts into the form a DWG version stores and cleans symbol table
 * names, which the writer does first, while they are still UTF-8.
 */
#include "drawing/dwg/text/text_encoding.h"

#include "core/code_page_text.h"
#include "core/utf8.h"

namespace vx::drawing::dwg {

namespace {

constexpr std::size_t kMaxTableName = 255;  // characters
constexpr std::string_view kForbiddenInNames = "<>/\\\":;?*|,=`";
constexpr unsigned char kFirstPrintable = 0x20;

}  // namespace

std::string FileTextForm::Of(std::string_view utf8) const {
  return code_page ? CodePageTextOf(utf8, *code_page) : std::string(utf8);
}

const CodePage& WrittenCodePage(int drawing_code_page) {
  const CodePage* page = FindCodePage(drawing_code_page);
  return page ? *page : WesternCodePage();
}

FileTextForm TextFormOf(Version v, int drawing_code_page) {
  if (v >= Version::R2007) return FileTextForm{nullptr};
  return FileTextForm{&WrittenCodePage(drawing_code_page)};
}

std::string CleanTableName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  std::size_t characters = 0;
  for (std::size_t i = 0; i < name.size() && characters < kMaxTableName; ++characters) {
    const std::size_t at = i;
    const char32_t c = NextLenientUtf8(name, i);
    // The 0x80 test guards the cast: U+013C cut to a char would be 0x3C, '<', and the letter would
    // become '_'.
    if (c < kFirstPrintable || (c < 0x80 && kForbiddenInNames.find(static_cast<char>(c)) != std::string_view::npos))
      out.push_back('_');
    else
      out.append(name.substr(at, i - at));
  }
  // Trimming comes after the cap, so outer blanks count towards the 255; an empty name or one of
  // blanks alone gives "_".
  const auto first = out.find_first_not_of(' ');
  if (first == std::string::npos) return "_";
  const auto last = out.find_last_not_of(' ');
  return out.substr(first, last - first + 1);
}

}  // namespace vx::drawing::dwg
