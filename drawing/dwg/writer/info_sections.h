#pragma once
// The two sections of a 2004-2018 file that describe it rather than the drawing:
// AcDb:SummaryInfo (title, author, ... all empty; the creation and update dates) and
// AcDb:AppInfo (the program that saved it).
#include <string>

#include "drawing/dwg/bits/bit_codes.h"
#include "drawing/dwg/objects/header_variables.h"

namespace vx::drawing::dwg {

inline constexpr const char* kSectionSummaryInfo = "AcDb:SummaryInfo";
inline constexpr const char* kSectionAppInfo = "AcDb:AppInfo";

// The eight texts empty, no editing time, the dates given, no custom properties. Its texts are
// 8-bit in 2004 files and UTF-16 from 2007.
std::string SummaryInfoSection(Version version, const JulianTime& created, const JulianTime& updated);

// The form AutoCAD writes in every version from 2004 (that of its 2007 and later releases,
// which the file header's application version names): the list's name, then the program's
// version, a comment and its product description, each after a 16-byte checksum that readers
// do not check (zeros, as the ODA writes them).
std::string AppInfoSection();

}  // namespace vx::drawing::dwg
