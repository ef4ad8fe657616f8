#pragma once
// The job text format: lines cut at CR LF, the working text of a line, its fields and its
// record kind; the default outline record of a face; the field cut of operation records.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vx::job {

inline constexpr std::string_view kLineEnd = "\r\n";
inline constexpr std::string_view kCommentStart = "//";
inline constexpr char kContourMark = '_';

// The text cut at every CR LF; a lone CR or LF stays inside its line. An empty text has no
// lines; an empty piece (two CR LF in a row, or one at the end) is an empty line.
std::vector<std::string> SplitLines(std::string_view text);

// The text cut at every occurrence of the separator; an empty text has no pieces.
std::vector<std::string> SplitAt(std::string_view text, char separator);

// ASCII upper case.
std::string UpperCase(std::string_view text);

// A line without its comment (from the first "//"), upper-cased; nothing else is changed.
std::string WorkingText(std::string_view line);

enum class RecordKind { None, Panel, Face };

// The kind of a working text by its field 1, compared exactly.
RecordKind KindOf(std::string_view kind_field);

// Templates that the job asks the template store for by name.
inline constexpr const char* kOriginTemplate = "ORIGIN";
inline constexpr const char* kHeaderTemplate = "HEADER";
inline constexpr const char* kFallbackTemplate = "GEN1";
inline constexpr const char* kVariableSetName = "NEWVAR";

// The default outline record template of every face; %1 and %2 are the face's extents.
inline constexpr std::string_view kOutlineTemplate = "BX;0;6,15, 0, 0,%1,%2";

}  // namespace vx::job
