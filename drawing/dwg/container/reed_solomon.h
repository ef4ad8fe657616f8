#pragma once
// The Reed-Solomon codes that protect the pages of DWG 2007 (AC1021) files: codewords of 255
// bytes over GF(2^8), k data bytes followed by 255 - k parity bytes. A codeword with up to
// (255 - k) / 2 wrong bytes is corrected; more damage is detected (as far as the code can tell)
// and reported, never "corrected" into other data.
//
// Two codes are used: system pages and the file header (255, 239), data pages (255, 251).
// Seen as a polynomial whose first byte is the highest coefficient, a codeword has the roots
// a^k ... a^254, a being the primitive element of the code's field.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vx::drawing::dwg {

inline constexpr std::size_t kRsCodewordSize = 255;

enum class RsCode : std::uint8_t {
  kSystemPages,  // (255, 239), field polynomial x^8 + x^6 + x^5 + x^3 + 1; corrects 8 bytes
  kDataPages,    // (255, 251), field polynomial x^8 + x^4 + x^3 + x^2 + 1; corrects 2 bytes
};

// k, the number of data bytes in a codeword.
std::size_t RsDataSize(RsCode code);
// The number of wrong bytes a codeword may have and still be corrected.
std::size_t RsCorrectable(RsCode code);

// The result of checking one codeword: how many bytes were corrected, or that it is damaged
// beyond what the code corrects.
struct RsOutcome {
  bool ok = true;
  std::size_t corrected = 0;
};

// Checks the codeword (kRsCodewordSize bytes) and corrects it in place.
RsOutcome RsCorrect(RsCode code, std::uint8_t* codeword);

// Finds the codewords that are not intact among `blocks` interleaved ones (byte i of codeword
// b at interleaved[i * blocks + b]), reading the bytes in the order they lie: damaged[b] is set
// for each such codeword. Returns how many there are. (Intact codewords are the rule; only the
// others need RsCorrect.)
std::size_t RsFindDamaged(RsCode code, const std::uint8_t* interleaved, std::size_t blocks, std::vector<bool>& damaged);

// Fills the parity bytes (from RsDataSize(code) on) of a codeword whose data bytes are set.
// The reader never writes pages; tests and the benchmark use this to build and damage them.
void RsEncode(RsCode code, std::uint8_t* codeword);

}  // namespace vx::drawing::dwg
