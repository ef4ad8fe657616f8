#pragma once
// UTF-8, the encoding of every text of the component: one step of decoding and the encoding of
// one code point.
#include <cstddef>
#include <string>
#include <string_view>

namespace vx {

// What NextUtf8 gives for a byte that begins no valid sequence.
inline constexpr char32_t kNotUtf8 = 0xFFFFFFFF;

// The code point of the UTF-8 sequence at text[i], with i moved past it. Only the shortest
// forms, no surrogates and nothing beyond U+10FFFF are valid: for any other byte the result is
// kNotUtf8 and i moves past that one byte.
char32_t NextUtf8(std::string_view text, std::size_t& i);

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace vx
