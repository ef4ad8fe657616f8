#pragma once
// The known name a mistyped one most likely meant, for "did you mean" in usage errors.
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vx::cli {

// The name of `known` that `typed` is a beginning of, or else the one fewest single-letter
// edits away (at most two, and fewer than the typed name is long); none when nothing is close.
std::optional<std::string> NearestName(std::string_view typed, std::span<const std::string_view> known);

}  // namespace vx::cli
