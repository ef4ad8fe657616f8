/*
 * Turns the environment variable into the fixed time used for DWG saves, so it has to run before
 * the saves it should affect.
 */
#include "cli/source_date.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "drawing/dwg/writer/save_stamp.h"

namespace vx::cli {

std::optional<std::string> ApplySourceDateEpoch() {
  const char* value = std::getenv("SOURCE_DATE_EPOCH");
  if (value == nullptr || *value == '\0') return std::nullopt;
  const std::string_view text(value);
  std::int64_t seconds = -1;
  // Parsing stops at the first non-digit, so "12x" yields 12 and only the end check rejects it.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  if (error != std::errc() || end != text.data() + text.size() || seconds < 0 ||
      seconds > drawing::dwg::kLatestSaveTime)
    return "SOURCE_DATE_EPOCH must be a whole number of seconds since 1970-01-01 UTC, not '" + std::string(text) + "'";
  drawing::dwg::SetReproducibleSaves(seconds);
  return std::nullopt;
}

}  // namespace vx::cli
