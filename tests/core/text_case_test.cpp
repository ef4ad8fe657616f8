// Upper case beyond ASCII: Unicode's simple mapping for UTF-8 texts, whatever the locale;
// invalid UTF-8 left as it is.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "core/text_case.h"

namespace vx {
namespace {

using namespace std::string_literals;

TEST(TextCase, UpperCaseByUnicodesSimpleMapping) {
  const struct {
    std::string text, upper;
  } cases[] = {
      {"Tür ßé", "TÜR ßÉ"},  // 'ß' has no capital of its own: a one-to-one mapping keeps it
      {"shelf 12_a", "SHELF 12_A"},
      // Latin-1 Supplement (µ is the Greek capital mu; ÷ is no letter).
      {"àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþÿ µ ÷", "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞŸ Μ ÷"},
      // Latin Extended-A: ı becomes I and ſ S; ĸ and ŉ have no simple capital.
      {"āăąćĉċčďđēĕėęěĝğġģĥħĩīĭįıĳĵķĸĺļľŀłńņňŉŋōŏőœŕŗřśŝşšţťŧũūŭůűųŵŷźżžſ",
       "ĀĂĄĆĈĊČĎĐĒĔĖĘĚĜĞĠĢĤĦĨĪĬĮIĲĴĶĸĹĻĽĿŁŃŅŇŉŊŌŎŐŒŔŖŘŚŜŞŠŢŤŦŨŪŬŮŰŲŴŶŹŻŽS"},
      // Greek, the final sigma and the accented letters; ΐ has no simple capital.
      {"αβγδεζηθικλμνξοπρστυφχψω ς άέήίόύώ ΐ ϐϑ", "ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ Σ ΆΈΉΊΌΎΏ ΐ ΒΘ"},
      // Cyrillic and its supplement.
      {"абвгдеёжзийклмнопрстуфхцчшщъыьэюя ђѓєѕіїјљњћќўџ ѣ ґ ӑ",
       "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ ЂЃЄЅІЇЈЉЊЋЌЎЏ Ѣ Ґ Ӑ"},
      // Beyond: a four-byte letter (Deseret), a digraph, a ligature without a capital.
      {"\U00010428 ǆ ﬀ", "\U00010400 Ǆ ﬀ"},
      // Bytes that are no valid UTF-8 stay as they are, and the letters around them are read.
      {"\xFF" "a\xC3", "\xFF" "A\xC3"},
      {"\xC0\xAF" "b", "\xC0\xAF" "B"},        // an overlong form
      {"\xED\xA0\x80" "c", "\xED\xA0\x80" "C"},  // a surrogate
      {"\xE2\x82" "d", "\xE2\x82" "D"},          // a sequence cut short
      {"\xF4\x90\x80\x80" "e", "\xF4\x90\x80\x80" "E"},  // beyond U+10FFFF
      {"ä\0ö"s, "Ä\0Ö"s},
  };
  for (const auto& c : cases) EXPECT_EQ(UpperText(c.text), c.upper) << c.text;
}

TEST(TextCase, TheSameWhateverTheLocale) {
  const char* before = std::setlocale(LC_ALL, nullptr);
  const std::string saved = before ? before : "C";
  for (const char* locale : {"C", "C.UTF-8", "tr_TR.UTF-8", "de_DE.ISO-8859-1"}) {
    std::setlocale(LC_ALL, locale);  // a locale the machine lacks leaves the last one
    EXPECT_EQ(UpperText("istanbul Tür"), "ISTANBUL TÜR") << locale;
  }
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(TextCase, NamesComparedWithoutCase) {
  const struct {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"tür", "TÜR", true},   {"Tür", "tüR", true}, {"ωμέγα", "ΩΜΈΓΑ", true}, {"дверь", "ДВЕРЬ", true},
      {"ı", "I", true},       {"i", "İ", false},    {"straße", "STRASSE", false}, {"ß", "ß", true},
      {"a\xFF", "A\xFF", true}, {"a\xFF", "A\xFE", false}, {"tur", "tür", false},
  };
  for (const auto& c : cases) EXPECT_EQ(EqualsNoCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

}  // namespace
}  // namespace vx
