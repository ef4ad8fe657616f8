/*
 * Gives anonymous blocks distinct names in two passes over a list of names. The first pass records
 * every name and the numbers in use under each prefix; the second renames only bare prefixes and
 * repeats. Blocks are handled by copying their names out, numbering them and moving them back by
 * position, so the list order must not change in between.
 */
#include "drawing/model/block_names.h"

#include <charconv>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "core/text_case.h"

namespace vx::drawing {

namespace {

// The name without the digits at its end ("*U12" -> "*U").
std::string_view PrefixOf(std::string_view name) {
  // The first character is kept even when it is a digit, so the prefix of a non-empty name is
  // never empty.
  std::size_t end = name.size();
  while (end > 1 && name[end - 1] >= '0' && name[end - 1] <= '9') --end;
  return name.substr(0, end);
}

}  // namespace

bool IsAnonymousBlockName(std::string_view name) {
  if (name.empty() || name.front() != '*') return false;
  const std::string upper = UpperText(name);
  return upper != "*MODEL_SPACE" && upper.rfind("*PAPER_SPACE", 0) != 0;
}

void NumberAnonymousBlocks(std::vector<Block>& blocks) {
  std::vector<std::string> names;
  names.reserve(blocks.size());
  for (const Block& b : blocks) names.push_back(b.name);
  NumberAnonymousNames(names);
  for (std::size_t i = 0; i < blocks.size(); ++i) blocks[i].name = std::move(names[i]);
}

void NumberAnonymousNames(std::vector<std::string>& names) {
  std::set<std::string> taken;                          // every name of the file, upper-cased
  std::map<std::string, std::set<std::uint64_t>> used;  // numbers in use, by upper-cased prefix
  for (const std::string& name : names) {
    taken.insert(UpperText(name));
    if (!IsAnonymousBlockName(name)) continue;
    const std::string_view prefix = PrefixOf(name);
    std::uint64_t number = 0;
    const std::string_view digits = std::string_view(name).substr(prefix.size());
    // Digits too large for 64 bits reserve no number, but the full name is still in `taken`.
    if (!digits.empty() && std::from_chars(digits.data(), digits.data() + digits.size(), number).ec == std::errc{})
      used[UpperText(prefix)].insert(number);
  }
  std::set<std::string> seen;
  // The first holder of a numbered name keeps it: "*U", "*U1", "*u1" become "*U2", "*U1", "*u3".
  for (std::string& name : names) {
    const std::string upper = UpperText(name);
    const bool repeated = !seen.insert(upper).second;
    if (!IsAnonymousBlockName(name)) continue;
    const std::string prefix(PrefixOf(name));
    if (prefix.size() < name.size() && !repeated) continue;
    std::set<std::uint64_t>& numbers = used[UpperText(prefix)];
    std::uint64_t n = 1;
    while (numbers.count(n) || taken.count(UpperText(prefix + std::to_string(n)))) ++n;
    numbers.insert(n);
    name = prefix + std::to_string(n);
    taken.insert(UpperText(name));
    seen.insert(UpperText(name));
  }
}

}  // namespace vx::drawing
