#pragma once
// The code pages of drawing files: the single-byte ones (Windows, DOS, ISO 8859, Macintosh) and
// the double-byte ones of Japanese (932), simplified Chinese (936), Korean (949, Johab 1361)
// and traditional Chinese (950). Pages are named by their Windows number; their characters
// come from core/code_page_tables.inc (made by scripts/gen/code_pages.py). Bytes below 0x80 are
// ASCII in every page.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vx {

// For a double-byte page, the trail bytes one lead byte takes, and where their characters
// begin in the page's array of pairs.
struct LeadByte {
  std::uint32_t offset;
  std::uint8_t first_trail, last_trail;  // both 0: the byte leads no pair
};

// A character that several pairs stand for, with the pair that writes it.
struct PreferredPair {
  char16_t character;
  std::uint16_t pair;  // lead byte << 8 | trail byte
};

// A page as FindCodePage gives it; the functions below take no other.
struct CodePage {
  int number;                 // Windows code page number: 1252, 932, 10000 (Macintosh) ...
  const char16_t* high;       // characters of the bytes 0x80 to 0xFF
  const LeadByte* leads;      // of the bytes 0x80 to 0xFF; nullptr for a single-byte page
  const char16_t* pairs;      // characters of the pairs (0: the pair stands for nothing)
  std::size_t pair_count;
  const PreferredPair* preferred;
  std::size_t preferred_count;

  bool DoubleByte() const { return leads != nullptr; }
};

// In CodePage::high: the byte begins a pair.
inline constexpr char16_t kLeadByteMark = 0xFFFF;
// What a byte or pair that stands for nothing reads as.
inline constexpr char32_t kUnmappedCharacter = 0xFFFD;

// The code page of a Windows number; nullptr when we have no table of it.
const CodePage* FindCodePage(int number);

// The character of the byte or pair at bytes[i], with i moved past it. A lead byte at the end,
// or a pair the page leaves unassigned, reads as kUnmappedCharacter (the pair's two bytes are
// taken together, as Windows reads them, unless the second is ASCII).
char32_t NextCodePageCharacter(const CodePage& page, std::string_view bytes, std::size_t& i);

// The character of one pair (lead << 8 | trail); kUnmappedCharacter when it stands for none.
char32_t CharacterOfPair(const CodePage& page, std::uint16_t pair);

// Appends the byte or pair of a character; false (nothing appended) when the page lacks it.
bool AppendCodePageCharacter(const CodePage& page, char32_t c, std::string& out);

}  // namespace vx
