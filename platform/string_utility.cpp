/*
 * Cuts fields out of text, sorts part of a text list and evaluates arithmetic. The evaluator
 * parses and computes in one pass: each grammar level calls the next tighter one, and all of them
 * advance the shared cursor pos_. Failures leave through Fail, so no partial value is returned.
 */
#include "platform/string_utility.h"

#include <algorithm>
#include <cmath>

#include "core/decimal_text.h"
#include "core/error.h"
#include "core/numbers.h"

namespace vx {

std::string Field(std::string_view text, std::string_view separator, std::int32_t n, int) {
  if (n < 1) return {};
  // find with an empty separator matches at once without advancing, so piece 1 would come out
  // empty instead of being the whole text.
  if (separator.empty()) return n == 1 ? std::string(text) : std::string();
  std::size_t start = 0;
  for (std::int32_t piece = 1;; ++piece) {
    std::size_t end = text.find(separator, start);
    if (piece == n) return std::string(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return {};
    start = end + separator.size();
  }
}

// The cast comes before the subtraction; an unsigned 0 - 1 would wrap around.
std::int32_t LastIndex(const TextList& list) { return static_cast<std::int32_t>(list.size()) - 1; }

void SortRange(TextList& list, std::int32_t first, std::int32_t last) {
  // An empty range returns before the bounds check, so 0 to -1 is accepted on an empty list.
  if (last < first) return;
  if (first < 0 || last >= static_cast<std::int32_t>(list.size())) Fail(kOutOfRange);
  // std::sort excludes its end, hence last + 1. The order is by character: "10" comes before "9".
  std::sort(list.begin() + first, list.begin() + last + 1);
}

namespace {

// Recursive-descent evaluator over the text: expr = term {(+|-) term}; term = unary {(*|/) unary};
// unary = {+|-} primary; primary = number | "(" expr ")".
class Evaluator {
 public:
  explicit Evaluator(std::string_view text) : text_(text) {}

  double Run() {
    SkipBlanks();
    if (pos_ == text_.size()) return 0.0;
    double value = Expression();
    SkipBlanks();
    // Text left over after a complete expression is an error: "2 3" stops at '3'.
    if (pos_ != text_.size()) Fail("Cannot evaluate: unexpected '" + std::string(1, text_[pos_]) + "'");
    return value;
  }

 private:
  void SkipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }
  bool Accept(char c) {
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  double Expression() {
    double value = Term();
    // Looping instead of recursing on the right keeps equal operators left to right: 10-4-3 is 3,
    // not 9.
    for (;;) {
      if (Accept('+')) value = CheckFinite(value + Term());
      else if (Accept('-')) value = CheckFinite(value - Term());
      else return value;
    }
  }
  double Term() {
    double value = Unary();
    for (;;) {
      if (Accept('*')) value = CheckFinite(value * Unary());
      else if (Accept('/')) value = Divide(value, Unary());
      else return value;
    }
  }
  double Unary() {
    bool negative = false;
    // Signs are folded in a loop, so a long run of them adds no call depth; "--5" gives 5.
    for (;;) {
      if (Accept('-')) negative = !negative;
      else if (!Accept('+')) break;
    }
    double value = Primary();
    return negative ? -value : value;
  }
  double Primary() {
    // Bounds the recursion through parentheses. The number inside counts as a level too, so 199
    // nested pairs pass and 200 fail.
    if (++depth_ > kMaxDepth) Fail("Cannot evaluate: expression nested too deeply");
    double value;
    if (Accept('(')) {
      value = Expression();
      if (!Accept(')')) Fail("Cannot evaluate: missing ')'");
    } else {
      value = Number();
    }
    --depth_;
    return value;
  }
  double Number() {
    SkipBlanks();
    std::size_t start = pos_;
    bool digits = false;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_, digits = true;
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_, digits = true;
    }
    // "5." and ".5" are numbers, a lone "." is not.
    if (!digits) {
      if (pos_ >= text_.size()) Fail("Cannot evaluate: number expected at the end");
      Fail("Cannot evaluate: number expected at '" + std::string(1, text_[start]) + "'");
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      // p looks ahead, and pos_ moves only once an exponent digit is found. In "2e" the number is
      // 2 and the 'e' stays unread, which Run then rejects.
      std::size_t p = pos_ + 1;
      if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) ++p;
      if (p < text_.size() && text_[p] >= '0' && text_[p] <= '9') {
        while (p < text_.size() && text_[p] >= '0' && text_[p] <= '9') ++p;
        pos_ = p;
      }
    }
    return CheckFinite(DecimalValue(text_.substr(start, pos_ - start)));
  }

  static constexpr int kMaxDepth = 200;
  std::string_view text_;
  std::size_t pos_ = 0;
  int depth_ = 0;
};

}  // namespace

double Evaluate(std::string_view text) { return Evaluator(text).Run(); }

}  // namespace vx
