/*
 * Translates between the DWG number, the name and the Windows number of a code page, all from one
 * constant table. An entry's index is its DWG number, so the order of entries is data: inserting
 * or moving one renumbers those after it. Reading a file goes by index or name to a Windows
 * number; writing searches back by Windows number, and the name written comes from the DWG number
 * that search picks.
 */
#include "core/code_page_names.h"

#include <iterator>

#include "core/ascii.h"
#include "core/code_pages.h"

namespace vx {

namespace {

struct Named {
  std::string_view name;
  int number;  // Windows number; 0: none we read as a code page
};

// Position = DWG code page number. The ANSI_ names come after the older names of the same
// page, so that writing prefers them.
constexpr Named kDwgCodePages[] = {
    {"UTF8", 0},          {"US_ASCII", 1252},    {"ISO_8859_1", 28591}, {"ISO_8859_2", 28592},
    {"ISO_8859_3", 28593}, {"ISO_8859_4", 28594}, {"ISO_8859_5", 28595}, {"ISO_8859_6", 28596},
    {"ISO_8859_7", 28597}, {"ISO_8859_8", 28598}, {"ISO_8859_9", 28599}, {"DOS437", 437},
    {"DOS850", 850},      {"DOS852", 852},       {"DOS855", 855},       {"DOS857", 857},
    {"DOS860", 860},      {"DOS861", 861},       {"DOS863", 863},       {"DOS864", 864},
    {"DOS865", 865},      {"DOS869", 869},       {"DOS932", 932},       {"MACINTOSH", 10000},
    {"BIG5", 950},        {"KSC5601", 949},      {"JOHAB", 1361},       {"DOS866", 866},
    {"ANSI_1250", 1250},  {"ANSI_1251", 1251},   {"ANSI_1252", 1252},   {"GB2312", 936},
    {"ANSI_1253", 1253},  {"ANSI_1254", 1254},   {"ANSI_1255", 1255},   {"ANSI_1256", 1256},
    {"ANSI_1257", 1257},  {"ANSI_874", 874},     {"ANSI_932", 932},     {"ANSI_936", 936},
    {"ANSI_949", 949},    {"ANSI_950", 950},     {"ANSI_1361", 1361},   {"UTF16", 0},
    {"ANSI_1258", 1258},
};

}  // namespace

std::string_view DwgCodePageName(std::uint16_t dwg_number) {
  return dwg_number < std::size(kDwgCodePages) ? kDwgCodePages[dwg_number].name : std::string_view();
}

int CodePageOfDwgNumber(std::uint16_t dwg_number) {
  // A number past the table gives 0, the same answer as the UTF8 and UTF16 entries.
  return dwg_number < std::size(kDwgCodePages) ? kDwgCodePages[dwg_number].number : 0;
}

int CodePageOfName(std::string_view name) {
  // Table names are in capitals, so folding the argument alone is enough: "ansi_1251" gives 1251.
  const std::string upper = UpperAscii(name);
  for (const Named& n : kDwgCodePages)
    if (n.name == upper) return n.number;
  return 0;
}

std::uint16_t DwgNumberOfCodePage(int number) {
  std::uint16_t found = kDwgWesternCodePage;
  bool have = false;
  for (std::uint16_t k = 0; k < std::size(kDwgCodePages); ++k) {
    // Without the test for 0, a number of 0 would match the UTF8 and UTF16 entries.
    if (kDwgCodePages[k].number != number || number == 0) continue;
    // The first match is kept until an ANSI_ name replaces it: 932 meets DOS932 at 22, then
    // ANSI_932 at 38, and gives 38; 850 has only DOS850 and gives 12.
    if (!have || kDwgCodePages[k].name.starts_with("ANSI_")) found = k;
    have = true;
  }
  return have && FindCodePage(number) ? found : kDwgWesternCodePage;
}

// The index is in range: it is either a position the search visited or 30, which is ANSI_1252.
std::string CodePageName(int number) { return std::string(kDwgCodePages[DwgNumberOfCodePage(number)].name); }

}  // namespace vx
