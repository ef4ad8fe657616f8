#pragma once
// What differs from one save of a drawing to the next in a DWG file: the creation and update
// dates and the two GUIDs (FINGERPRINTGUID, VERSIONGUID). An ordinary save takes the time of
// the save and random GUIDs, drawn from one generator seeded once for the process. A
// reproducible save (what build systems and batch comparisons want; the command line asks for
// it when SOURCE_DATE_EPOCH is set) takes a fixed time and GUIDs made from the drawing's
// content, so that the same drawing gives the same bytes.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "drawing/dwg/objects/header_variables.h"

namespace vx::drawing::dwg {

struct SaveStamp {
  JulianTime created, updated;
  std::string fingerprint_guid, version_guid;  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
};

// The latest time a reproducible save can carry, in seconds since 1970-01-01 UTC (the day
// count of the format is 32 bits).
inline constexpr std::int64_t kLatestSaveTime = (std::int64_t{0xFFFFFFFF} - 2440588) * 86400;

// From now on every save of this process is reproducible, dated `unix_seconds` (0 to
// kLatestSaveTime); nullopt goes back to ordinary saves. Thread-safe.
void SetReproducibleSaves(std::optional<std::int64_t> unix_seconds);

// The stamp of one save of a drawing whose objects are the bytes `content`.
SaveStamp StampOfSave(std::span<const std::uint8_t> content);

// The Julian day and the milliseconds into it of a time in milliseconds since 1970-01-01 UTC.
JulianTime JulianOfUnixMs(std::int64_t ms);

}  // namespace vx::drawing::dwg
