/*
 * Finds a likely meaning for a mistyped name by comparing it with the known names in their order.
 * A name that begins with the typed text wins at once; otherwise the smallest edit distance under
 * a limit decides.
 */
#include "cli/nearest_name.h"

#include <algorithm>
#include <vector>

namespace vx::cli {

namespace {

constexpr std::size_t kMostEdits = 2;

// Letters inserted, deleted, changed or two neighbours swapped (optimal string alignment).
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      // A swap of neighbours costs one edit, not two changes: "drwa" is 1 from "draw".
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

std::optional<std::string> NearestName(std::string_view typed, std::span<const std::string_view> known) {
  if (typed.empty()) return std::nullopt;
  std::optional<std::string> best;
  // The limit is exclusive: four letters give min(3, 4) = 3, so two edits pass; two letters allow
  // only one.
  std::size_t best_distance = std::min(kMostEdits + 1, typed.size());
  for (std::string_view name : known) {
    if (name.substr(0, typed.size()) == typed) return std::string(name);
    const std::size_t distance = EditDistance(typed, name);
    // Strictly less, so on a tie the earlier name stays.
    if (distance < best_distance) {
      best_distance = distance;
      best = std::string(name);
    }
  }
  return best;
}

}  // namespace vx::cli
