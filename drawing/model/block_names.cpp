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

bool IsAnonymous(const std::string& name) { return !name.empty() && name.front() == '*'; }

// The name without the digits at its end ("*U12" -> "*U").
std::string_view PrefixOf(std::string_view name) {
  std::size_t end = name.size();
  while (end > 1 && name[end - 1] >= '0' && name[end - 1] <= '9') --end;
  return name.substr(0, end);
}

}  // namespace

void NumberAnonymousBlocks(std::vector<Block>& blocks) {
  std::set<std::string> taken;                          // every name of the file, upper-cased
  std::map<std::string, std::set<std::uint64_t>> used;  // numbers in use, by upper-cased prefix
  for (const Block& b : blocks) {
    taken.insert(UpperText(b.name));
    if (!IsAnonymous(b.name)) continue;
    const std::string_view prefix = PrefixOf(b.name);
    std::uint64_t number = 0;
    const std::string_view digits = std::string_view(b.name).substr(prefix.size());
    if (!digits.empty() && std::from_chars(digits.data(), digits.data() + digits.size(), number).ec == std::errc{})
      used[UpperText(prefix)].insert(number);
  }
  std::set<std::string> seen;
  for (Block& b : blocks) {
    const std::string upper = UpperText(b.name);
    const bool repeated = !seen.insert(upper).second;
    if (!IsAnonymous(b.name)) continue;
    const std::string prefix(PrefixOf(b.name));
    if (prefix.size() < b.name.size() && !repeated) continue;
    std::set<std::uint64_t>& numbers = used[UpperText(prefix)];
    std::uint64_t n = 1;
    while (numbers.count(n) || taken.count(UpperText(prefix + std::to_string(n)))) ++n;
    numbers.insert(n);
    b.name = prefix + std::to_string(n);
    taken.insert(UpperText(b.name));
    seen.insert(UpperText(b.name));
  }
}

}  // namespace vx::drawing
