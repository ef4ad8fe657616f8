#pragma once
// SOURCE_DATE_EPOCH (reproducible-builds.org): when it is set, every DWG file the command
// writes is reproducible, dated that many seconds after 1970-01-01 UTC, with GUIDs made from
// the drawing's content, so that the same job or script gives the same bytes.
#include <optional>
#include <string>

namespace vx::cli {

// Reads the variable and makes the saves of this process reproducible; an error text when its
// value is no whole number of seconds the format can date.
std::optional<std::string> ApplySourceDateEpoch();

}  // namespace vx::cli
