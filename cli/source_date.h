#pragma once
// SOURCE_DATE_EPOCH (reproducible-builds.org): when it is set, every DWG file the command
// writes is reproducible, dated that many seconds after 1970-01-01 UTC, with GUIDs made from
// the drawing's content, so that the same job or script gives the same bytes.
#include <optional>
#include <string>

namespace vx::cli {

// What the help of every command that writes a DWG says of the variable.
inline constexpr const char* kSourceDateEpochHelp =
    "Environment: SOURCE_DATE_EPOCH=SECONDS (whole seconds since 1970-01-01 UTC) dates every DWG written\n"
    "then and makes its GUIDs from the drawing, so the same input gives the same bytes; unset or empty: now.";

// Reads the variable and makes the saves of this process reproducible. Only the commands that
// write a DWG read it; unset and empty mean the same (saves dated now). An error text when
// its value is no whole number of seconds the format can date.
std::optional<std::string> ApplySourceDateEpoch();

}  // namespace vx::cli
