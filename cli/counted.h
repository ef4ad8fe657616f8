#pragma once
// A count with its noun in the number it takes, for messages: "1 job", "2 jobs", "0 jobs".
#include <cstddef>
#include <string>
#include <string_view>

namespace vx::cli {

inline std::string Counted(std::size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace vx::cli
