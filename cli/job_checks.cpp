#include "cli/job_checks.h"

#include <filesystem>
#include <fstream>
#include <map>

#include "drawing/files/files.h"
#include "job/job_text.h"
#include "platform/string_utility.h"

namespace vx::cli {

namespace {

constexpr const char* kFieldSeparator = ",";
constexpr int kKindField = 1, kTemplateField = 2;
constexpr std::size_t kQuotedLength = 40;  // longer ignored lines are shown cut off

std::string Quoted(const std::string& text) {
  if (text.size() <= kQuotedLength) return "'" + text + "'";
  return "'" + text.substr(0, kQuotedLength) + "...'";
}

std::string LineList(const std::vector<std::size_t>& lines) {
  std::string list = lines.size() == 1 ? "line " : "lines ";
  for (std::size_t i = 0; i < lines.size(); ++i) list += (i ? ", " : "") + std::to_string(lines[i] + 1);
  return list;
}

// The lines the driver takes as contour lines: those beginning with "_" directly after the
// place a panel record's scan starts from. The scan's cursor belongs to the whole job, as in
// the driver: the first panel record scans from line 2 whatever line it is on.
std::vector<bool> ContourLines(const std::vector<std::string>& lines) {
  std::vector<bool> contour(lines.size(), false);
  std::size_t cursor = 0;
  for (const std::string& line : lines) {
    if (job::KindOf(Field(job::WorkingText(line), kFieldSeparator, kKindField)) != job::RecordKind::Panel) continue;
    for (++cursor; cursor < lines.size() && !lines[cursor].empty() && lines[cursor].front() == job::kContourMark;
         ++cursor)
      contour[cursor] = true;
  }
  return contour;
}

}  // namespace

std::vector<std::string> JobProblems(const std::string& text, const host::TemplateLibrary& library) {
  const std::vector<std::string> lines = job::SplitLines(text);
  const std::vector<bool> contour = ContourLines(lines);
  const std::string* fallback = library.Find(job::kFallbackTemplate);
  const bool has_fallback = fallback && !fallback->empty();
  // Each problem at the line it is first met on; a missing template once, with every line
  // that names it.
  struct Found {
    std::size_t line;
    std::string text;           // the problem, or the name of a missing template
    bool missing_template;
  };
  std::vector<Found> found;
  std::map<std::string, std::vector<std::size_t>> missing;
  bool panel = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string working = job::WorkingText(lines[i]);
    switch (job::KindOf(Field(working, kFieldSeparator, kKindField))) {
      case job::RecordKind::Panel: panel = true; break;
      case job::RecordKind::Face: {
        const std::string name = Field(working, kFieldSeparator, kTemplateField);
        const std::string* body = library.Find(name);
        if (body && !body->empty()) break;
        std::vector<std::size_t>& at = missing[name];
        if (at.empty()) found.push_back({i, name, true});  // worded below, once every line is known
        at.push_back(i);
        break;
      }
      case job::RecordKind::None: {
        // Empty lines, comments and the contour lines a panel record takes are meant to be
        // passed over.
        if (contour[i] || working.find_first_not_of(" \t") == std::string::npos) break;
        const std::string head = "line " + std::to_string(i + 1) + ": ";
        if (lines[i].front() == job::kContourMark) {
          found.push_back({i, head + "a contour line counts only directly after a panel record on line 1; ignored", false});
        } else {
          found.push_back({i, head + Quoted(working) + " is no record of a panel job (I, 1 to 6, S, D, T), ignored", false});
        }
        break;
      }
    }
  }
  std::vector<std::string> problems;
  for (const Found& f : found) {
    if (!f.missing_template) {
      problems.push_back(f.text);
      continue;
    }
    const std::string& name = f.text;
    const std::string what = name.empty()          ? "no template is named"
                             : library.Find(name) ? "template '" + name + "' is empty"
                                                  : "template '" + name + "' is not in the library";
    problems.push_back(LineList(missing[name]) + ": " + what + ": " +
                       (has_fallback ? "GEN1 is drawn instead"
                                     : "GEN1, drawn instead, is not in the library either, so nothing is drawn"));
  }
  if (!panel)
    problems.push_back("no panel record (I,name,length,width,thickness): no panel is laid out, and face records "
                       "land on the origin");
  return problems;
}

std::vector<std::string> LibraryProblems(const std::string& path, const host::TemplateLibrary& library) {
  if (library.size() != 0) return {};
  std::error_code ec;
  if (std::filesystem::is_directory(drawing::PathFromUtf8(path), ec))
    return {path + ": the template library holds no templates (no NAME.tpl file)"};
  std::string problem = path + ": the template library holds no templates (no [NAME] line)";
  std::ifstream in(drawing::PathFromUtf8(path), std::ios::binary);
  std::string first;
  while (in && first.find_first_not_of(" \t\r") == std::string::npos && std::getline(in, first)) {
  }
  if (!first.empty() && first.back() == '\r') first.pop_back();
  if (job::KindOf(Field(job::WorkingText(first), kFieldSeparator, kKindField)) == job::RecordKind::Panel)
    problem += "; it looks like a panel job (its first line is a panel record): --templates names the library";
  return {problem};
}

}  // namespace vx::cli
