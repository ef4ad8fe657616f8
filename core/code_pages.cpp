/*
 * Looks up characters in the static code page tables, in both directions. Decoding indexes the
 * tables directly by byte or by lead and trail byte. Encoding uses a sorted reverse list, built
 * from the same tables the first time a page is written and then kept for the life of the program.
 * Bytes below 0x80 bypass the tables both ways.
 */
#include "core/code_pages.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <utility>
#include <vector>

namespace vx {

namespace {

#include "core/code_page_tables.inc"

constexpr std::size_t kPageCount = std::size(kCodePages);
constexpr unsigned char kFirstHigh = 0x80;

// Characters to their bytes, sorted by character: built on first use, once per page.
using Reverse = std::vector<std::pair<char16_t, std::uint16_t>>;

// Collects every assigned byte and pair, sorts them by character and leaves one entry per
// character, which the binary search in AppendCodePageCharacter relies on.
Reverse BuildReverse(const CodePage& page) {
  Reverse r;
  for (unsigned b = kFirstHigh; b <= 0xFF; ++b) {
    const char16_t c = page.high[b - kFirstHigh];
    if (c != kLeadByteMark && c != kUnmappedCharacter) r.emplace_back(c, static_cast<std::uint16_t>(b));
  }
  if (page.DoubleByte()) {
    for (unsigned lead = kFirstHigh; lead <= 0xFF; ++lead) {
      const LeadByte& l = page.leads[lead - kFirstHigh];
      // Without this skip the loop would run once for t = 0 and list a pair under a byte that
      // leads none.
      if (l.first_trail == 0) continue;
      for (unsigned t = l.first_trail; t <= l.last_trail; ++t) {
        // A lead's characters lie in a row from its offset: with trails starting at 0x40, trail
        // 0x42 is at offset + 2.
        const char16_t c = page.pairs[l.offset + t - l.first_trail];
        if (c != 0) r.emplace_back(c, static_cast<std::uint16_t>(lead << 8 | t));
      }
    }
  }
  // The first byte or pair of a character writes it (stable: single bytes come first) ...
  std::stable_sort(r.begin(), r.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  r.erase(std::unique(r.begin(), r.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
          r.end());
  // ... unless the page writes it with another pair.
  for (std::size_t k = 0; k < page.preferred_count; ++k) {
    const PreferredPair& p = page.preferred[k];
    auto it = std::lower_bound(r.begin(), r.end(), p.character, [](const auto& e, char16_t c) { return e.first < c; });
    // Only the bytes change, not the character, so the list stays sorted for the next search.
    if (it != r.end() && it->first == p.character) it->second = p.pair;
  }
  return r;
}

const Reverse& ReverseOf(const CodePage& page) {
  static std::array<std::once_flag, kPageCount> once;
  static std::array<Reverse, kPageCount> reverse;
  // The page's position in kCodePages picks its cache slot, so page must be an element of that
  // array; a copy of a CodePage would give a meaningless index.
  const auto k = static_cast<std::size_t>(&page - kCodePages);
  // Threads that need the same page at once wait for a single build; afterwards the list is only
  // read.
  std::call_once(once[k], [&] { reverse[k] = BuildReverse(page); });
  return reverse[k];
}

}  // namespace

const CodePage* FindCodePage(int number) {
  // The pointer refers into the static table, so it stays valid and nobody frees it.
  for (const CodePage& page : kCodePages)
    if (page.number == number) return &page;
  return nullptr;
}

char32_t CharacterOfPair(const CodePage& page, std::uint16_t pair) {
  // A single-byte page has null leads, and a lead below 0x80 would index before the start of the
  // array.
  if (!page.DoubleByte() || (pair >> 8) < kFirstHigh) return kUnmappedCharacter;
  const LeadByte& l = page.leads[(pair >> 8) - kFirstHigh];
  const unsigned trail = pair & 0xFF;
  if (l.first_trail == 0 || trail < l.first_trail || trail > l.last_trail) return kUnmappedCharacter;
  const char16_t c = page.pairs[l.offset + trail - l.first_trail];
  return c != 0 ? c : kUnmappedCharacter;
}

char32_t NextCodePageCharacter(const CodePage& page, std::string_view bytes, std::size_t& i) {
  // Reads without a bounds check: i must be less than the size of bytes.
  const auto b = static_cast<unsigned char>(bytes[i++]);
  if (b < kFirstHigh) return b;
  const char16_t c = page.high[b - kFirstHigh];
  if (c != kLeadByteMark) return c;
  if (i >= bytes.size()) return kUnmappedCharacter;
  const auto trail = static_cast<unsigned char>(bytes[i]);
  const char32_t pair = CharacterOfPair(page, static_cast<std::uint16_t>(b << 8 | trail));
  // A pair that stands for nothing keeps an ASCII second byte for itself (a lead byte cut off
  // before a plain text goes on), as Windows does.
  if (pair != kUnmappedCharacter || trail >= kFirstHigh) ++i;
  return pair;
}

bool AppendCodePageCharacter(const CodePage& page, char32_t c, std::string& out) {
  if (c < kFirstHigh) {
    out.push_back(static_cast<char>(c));
    return true;
  }
  // The tables hold 16-bit characters, so nothing above 0xFFFF can match.
  if (c > 0xFFFF || c == kUnmappedCharacter) return false;
  const Reverse& r = ReverseOf(page);
  auto it = std::lower_bound(r.begin(), r.end(), static_cast<char16_t>(c),
                             [](const auto& e, char16_t x) { return e.first < x; });
  // The search stops at the first entry not below c, which may be a different character.
  if (it == r.end() || it->first != c) return false;
  // The value itself tells the length: single bytes are at most 0xFF, while pairs have a lead of
  // at least 0x80 and so start at 0x8000. 0x82A0 is written as 0x82, then 0xA0.
  if (it->second > 0xFF) out.push_back(static_cast<char>(it->second >> 8));
  out.push_back(static_cast<char>(it->second & 0xFF));
  return true;
}

}  // namespace vx
