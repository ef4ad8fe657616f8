/*
 * Cuts job text into lines and pieces and sorts records by kind. WorkingText drops the comment and
 * upper-cases the rest, while KindOf matches its argument as it stands, so a lower-case "s" is
 * found only after that upper-casing. No state is kept between calls.
 */
#include "job/job_text.h"

#include "core/text_case.h"
#include "platform/string_utility.h"

namespace vx::job {

namespace {

// The record kinds of a job text: the panel record and the face selectors.
struct KindRow {
  std::string_view kind;
  RecordKind record;
};
constexpr KindRow kKinds[] = {
    {"I", RecordKind::Panel}, {"1", RecordKind::Face}, {"2", RecordKind::Face},
    {"3", RecordKind::Face},  {"4", RecordKind::Face}, {"5", RecordKind::Face},
    {"6", RecordKind::Face},  {"S", RecordKind::Face}, {"D", RecordKind::Face},
    {"T", RecordKind::Face},
};

}  // namespace

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find(kLineEnd, start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      return lines;
    }
    lines.emplace_back(text.substr(start, end - start));
    // start can reach text.size() but not pass it: for "A" plus CR LF it becomes 3, find gives
    // npos, and substr(3) yields the last, empty line.
    start = end + kLineEnd.size();
  }
}

std::vector<std::string> SplitAt(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  if (text.empty()) return pieces;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      pieces.emplace_back(text.substr(start));
      return pieces;
    }
    pieces.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
}

std::string UpperCase(std::string_view text) { return UpperText(text); }

std::string WorkingText(std::string_view line) { return UpperCase(Field(line, kCommentStart, 1)); }

RecordKind KindOf(std::string_view kind_field) {
  // Blanks count as well: "S" gives Face, while "S " or an empty field ends at None.
  for (const KindRow& row : kKinds) {
    if (row.kind == kind_field) return row.record;
  }
  return RecordKind::None;
}

}  // namespace vx::job
