#include "drawing/dwg/text/dwg_text.h"

#include "core/code_page_names.h"
#include "core/code_page_text.h"

namespace vx::drawing::dwg {

const CodePage& CodePageOfFile(std::uint16_t dwg_number) {
  const CodePage* page = FindCodePage(CodePageOfDwgNumber(dwg_number));
  return page ? *page : WesternCodePage();
}

std::string TextFromFile(std::string_view raw, Version v, const CodePage& page) {
  // Unicode texts: UTF-8 already, so only the escapes change anything.
  return TextOfCodePage(raw, v >= Version::R2007 ? nullptr : &page);
}

}  // namespace vx::drawing::dwg
