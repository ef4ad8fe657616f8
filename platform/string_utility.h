#pragma once
// The host's string utility: fields, list indices, sorting and arithmetic evaluation.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// Piece n (from 1) of the text cut at the separator; the whole text for n = 1 when the
// separator does not occur; empty beyond the last piece. The last argument is unused (0).
std::string Field(std::string_view text, std::string_view separator, std::int32_t n, int unused = 0);

// A list of texts with index 0 as the first element.
using TextList = std::vector<std::string>;

// Index of the last element; -1 for an empty list.
std::int32_t LastIndex(const TextList& list);

// Sorts elements first to last (inclusive) ascending as texts, in place. Fails on indices
// outside the list.
void SortRange(TextList& list, std::int32_t first, std::int32_t last);

// Plain arithmetic: numbers with "." as the decimal point, + - * / with the usual precedence,
// unary signs and parentheses; blanks are allowed between tokens. The empty text (or blanks
// only) is 0. Anything else, and a division by zero, fails.
double Evaluate(std::string_view text);

}  // namespace vx
