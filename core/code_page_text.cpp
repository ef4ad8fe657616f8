/*
 * Converts the text of drawing files between a code page with backslash escapes and UTF-8. Both
 * directions walk the input with an index that the helper readers advance themselves, copying
 * ASCII directly and handing other bytes to the code page or UTF-8 reader. Decoding tries an
 * escape first at each position; encoding falls back to an escape when the page cannot write a
 * character.
 */
#include "core/code_page_text.h"

#include <iterator>

#include "core/code_page_names.h"
#include "core/unicode_escape.h"
#include "core/utf8.h"

namespace vx {

namespace {

// \M+nXXXX: the prefix, the digit of the page, four hex digits of the pair.
constexpr std::string_view kMultiBytePrefix = "\\M+";
// Three characters of prefix, one page digit and four hex digits.
constexpr std::size_t kMultiByteEscapeSize = 8;
constexpr int kMultiBytePages[] = {932, 950, 949, 1361, 936};  // n = 1 to 5

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The character of a \M+nXXXX escape at text[i], with i moved past it; false when none is
// there. A pair the named page lacks reads as kUnmappedCharacter.
bool ReadMultiByteEscape(std::string_view text, std::size_t& i, char32_t& c) {
  // The length test comes first because the reads below go up to text[i + 7]; i must not exceed
  // the text's size, or the unsigned subtraction wraps.
  if (text.size() - i < kMultiByteEscapeSize || text.substr(i, kMultiBytePrefix.size()) != kMultiBytePrefix)
    return false;
  // For \M+182A0 the digit 1 gives index 0, page 932, and the pair becomes 0x82A0.
  const int n = text[i + 3] - '1';
  if (n < 0 || n >= static_cast<int>(std::size(kMultiBytePages))) return false;
  unsigned pair = 0;
  for (std::size_t k = 4; k < kMultiByteEscapeSize; ++k) {
    const int h = HexDigit(text[i + k]);
    // Leaves before i has moved, so the caller can still read the backslash as plain text.
    if (h < 0) return false;
    pair = pair << 4 | static_cast<unsigned>(h);
  }
  const CodePage* page = FindCodePage(kMultiBytePages[n]);
  c = page ? CharacterOfPair(*page, static_cast<std::uint16_t>(pair)) : kUnmappedCharacter;
  i += kMultiByteEscapeSize;
  return true;
}

}  // namespace

bool ReadTextEscape(std::string_view text, std::size_t& i, char32_t& c) {
  // Reads text[i] unchecked, so i must lie inside the text.
  return text[i] == '\\' && (ReadUnicodeEscape(text, i, c) || ReadMultiByteEscape(text, i, c));
}

const CodePage& WesternCodePage() {
  // Looked up once and dereferenced without a test: the tables must contain page 1252.
  static const CodePage& page = *FindCodePage(kWesternCodePage);
  return page;
}

char32_t NextLenientUtf8(std::string_view utf8, std::size_t& i) {
  const std::size_t at = i;
  const char32_t c = NextUtf8(utf8, i);
  if (c != kNotUtf8) return c;
  // The byte is read again through a copy of the index, so i stays where NextUtf8 left it. A lone
  // 0xE9 comes out as U+00E9.
  std::size_t one = at;
  return NextCodePageCharacter(WesternCodePage(), utf8, one);
}

bool NeedsCodePageDecoding(std::string_view bytes) {
  for (char ch : bytes)
    if (static_cast<unsigned char>(ch) >= 0x80 || ch == '\\') return true;
  return false;
}

std::string TextOfCodePage(std::string_view bytes, const CodePage* page) {
  if (!NeedsCodePageDecoding(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t c;
    if (ReadTextEscape(bytes, i, c)) {
      AppendUtf8(out, c);
    } else if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      // A backslash that starts no valid escape also lands here and is kept as it is.
      out.push_back(bytes[i++]);
    } else {
      // An assigned pair is consumed whole, so a second byte of 0x5C in it is never mistaken for
      // the backslash of an escape.
      AppendUtf8(out, page ? NextCodePageCharacter(*page, bytes, i) : NextLenientUtf8(bytes, i));
    }
  }
  return out;
}

std::string CodePageTextOf(std::string_view utf8, const CodePage& page) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      out.push_back(utf8[i++]);
      continue;
    }
    const char32_t c = NextLenientUtf8(utf8, i);
    // A failed append leaves out untouched, so the escape stands alone in the character's place.
    if (!AppendCodePageCharacter(page, c, out)) AppendUnicodeEscape(out, c);
  }
  return out;
}

}  // namespace vx
