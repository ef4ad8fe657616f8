#pragma once
// How drawing files name their code page: DWG files by a number of their own (the file header's
// code page), DXF files by a name in $DWGCODEPAGE ("ANSI_1251"). Both map to the Windows
// number that core/code_pages.h knows the page by.
#include <cstdint>
#include <string>
#include <string_view>

namespace vx {

// The Windows code page most drawings are in, and its DWG number.
inline constexpr int kWesternCodePage = 1252;
inline constexpr std::uint16_t kDwgWesternCodePage = 30;

// The name of a DWG code page number ("ANSI_1251"); empty for a number no file uses.
std::string_view DwgCodePageName(std::uint16_t dwg_number);

// The Windows number of a DWG code page number, or of a $DWGCODEPAGE name (any case); 0 when
// it names none we have a table of (UTF-8, UTF-16 and unknown numbers).
int CodePageOfDwgNumber(std::uint16_t dwg_number);
int CodePageOfName(std::string_view name);

// The DWG number and the $DWGCODEPAGE name files write for a Windows number (the ANSI_ name
// where there is one); kDwgWesternCodePage and "ANSI_1252" for a number we have no table of.
std::uint16_t DwgNumberOfCodePage(int number);
std::string CodePageName(int number);

}  // namespace vx
