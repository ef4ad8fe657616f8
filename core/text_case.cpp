/*
 * Upper-cases UTF-8 text through a sorted table of code point runs and compares texts by their
 * upper-cased forms. Pure ASCII text takes a shorter path without decoding; other text is decoded,
 * mapped and encoded again one code point at a time. No state is kept between calls.
 */
#include "core/text_case.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "core/ascii.h"
#include "core/utf8.h"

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

bool IsAscii(std::string_view s) {
  // Without the cast, a signed char above 0x7F would be negative and pass as ASCII.
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

char32_t UpperCodePoint(char32_t c) {
  if (c < 0x80) return static_cast<char32_t>(UpperAscii(static_cast<char>(c)));
  // Finds the first run that starts beyond c, so the run before it is the only candidate; runs
  // must therefore not overlap.
  const CaseRun* run = std::upper_bound(std::begin(kUpperCaseRuns), std::end(kUpperCaseRuns), c,
                                        [](char32_t v, const CaseRun& r) { return v < r.first; });
  if (run == std::begin(kUpperCaseRuns)) return c;
  --run;
  if (c > run->last) return c;
  // Step 0 is tested apart because it cannot be a divisor. With first 0x101 and step 2, 0x103 is
  // mapped and 0x102 stays.
  if (run->step == 0 ? c != run->first : (c - run->first) % run->step != 0) return c;
  return static_cast<char32_t>(static_cast<std::int64_t>(c) + run->delta);
}

std::string UpperText(std::string_view text) {
  if (IsAscii(text)) return UpperAscii(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const char32_t c = NextUtf8(text, i);
    if (c == kNotUtf8) out += text[start];
    else AppendUtf8(out, UpperCodePoint(c));
  }
  return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (IsAscii(a) && IsAscii(b)) {
    // Sizes decide only for ASCII: 'ı' takes two bytes, yet equals the one-byte 'I'.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
    return true;
  }
  return UpperText(a) == UpperText(b);
}

}  // namespace vx
