#include "core/text_case.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "core/ascii.h"

namespace vx {

namespace {

// Every step-th code point from first to last maps to itself + delta (step 0: first alone).
struct CaseRun {
  char32_t first, last;
  std::int32_t delta;
  std::uint32_t step;
};

constexpr CaseRun kUpperCaseRuns[] = {
#include "core/upper_case_table.inc"
};

static_assert(std::is_sorted(std::begin(kUpperCaseRuns), std::end(kUpperCaseRuns),
                             [](const CaseRun& a, const CaseRun& b) { return a.first < b.first; }),
              "the runs must be sorted for the search");

constexpr char32_t kLargestCodePoint = 0x10FFFF;

// One step through UTF-8 text from `i`: the code point of a valid sequence, or the byte at
// `i` alone when it begins none (`valid` false). `i` moves past what was taken.
char32_t NextCharacter(std::string_view s, std::size_t& i, bool& valid) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  valid = true;
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  std::size_t length = 0;
  char32_t c = 0, smallest = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) length = 2, c = b0 & 0x1F, smallest = 0x80;
  else if (b0 >= 0xE0 && b0 <= 0xEF) length = 3, c = b0 & 0x0F, smallest = 0x800;
  else if (b0 >= 0xF0 && b0 <= 0xF4) length = 4, c = b0 & 0x07, smallest = 0x10000;
  bool ok = length > 0 && i + length <= s.size();
  for (std::size_t k = 1; ok && k < length; ++k) {
    const unsigned char b = byte(i + k);
    ok = (b & 0xC0) == 0x80;
    c = c << 6 | (b & 0x3F);
  }
  // Overlong forms, surrogates and values beyond Unicode are no valid UTF-8.
  ok = ok && c >= smallest && c <= kLargestCodePoint && !(c >= 0xD800 && c <= 0xDFFF);
  if (!ok) {
    valid = false;
    ++i;
    return b0;
  }
  i += length;
  return c;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool IsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

char32_t UpperCodePoint(char32_t c) {
  if (c < 0x80) return static_cast<char32_t>(UpperAscii(static_cast<char>(c)));
  const CaseRun* run = std::upper_bound(std::begin(kUpperCaseRuns), std::end(kUpperCaseRuns), c,
                                        [](char32_t v, const CaseRun& r) { return v < r.first; });
  if (run == std::begin(kUpperCaseRuns)) return c;
  --run;
  if (c > run->last) return c;
  if (run->step == 0 ? c != run->first : (c - run->first) % run->step != 0) return c;
  return static_cast<char32_t>(static_cast<std::int64_t>(c) + run->delta);
}

std::string UpperText(std::string_view text) {
  if (IsAscii(text)) return UpperAscii(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    bool valid = true;
    const char32_t c = NextCharacter(text, i, valid);
    if (!valid) out += text[start];
    else AppendUtf8(out, UpperCodePoint(c));
  }
  return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (IsAscii(a) && IsAscii(b)) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
    return true;
  }
  return UpperText(a) == UpperText(b);
}

}  // namespace vx
