/*
 * Keeps templates by upper-cased name and finds them again by name or by their text. Load takes
 * either one library file, which Parse cuts at its [name] headers, or a folder in which each .tpl
 * file is one template. Both ways end in Define, which brings a body to its stored form: comment
 * lines out, lines joined by CR LF. Parse and Load refuse a name that is defined twice, while
 * Define called directly replaces the text.
 */
#include "host/template_library.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "core/error.h"
#include "core/text_case.h"
#include "drawing/files/files.h"

namespace vx::host {

namespace {

constexpr const char* kTemplateExtension = ".TPL";

// The whole text of a library file. Only a regular file is read: a device such as /dev/zero
// never ends, and a library must not be taken in cut off where a read stopped.
std::string ReadWholeFile(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  // A path that does not exist passes this test on purpose, so that the open below fails and
  // reports the system's reason.
  if (fs::exists(status) && !fs::is_regular_file(status))
    Fail(path.string() + ": is not a regular file, so it cannot be a template library");
  // Cleared so that a leftover error from earlier work is not taken for the reason of this open.
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(path.string() + ": cannot read the template library: " + drawing::SystemReason());
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) Fail(path.string() + ": cannot read the template library: " + ec.message());
  if (size > std::numeric_limits<std::size_t>::max()) Fail(path.string() + ": the template library is too large to read");
  std::string text(static_cast<std::size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // The count catches a file that became shorter after its size was taken, and the peek one that
  // grew.
  if (static_cast<std::uintmax_t>(in.gcount()) != size || in.peek() != std::ifstream::traits_type::eof())
    Fail(path.string() + ": the template library could not be read whole");
  return text;
}

// The lines of a text cut at LF, each without a CR before its LF.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The "<=" lets a text ending in LF give a last empty line, and an empty text one empty line.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// A line whose first character that is no blank is "#" is a comment of the library file.
bool IsComment(std::string_view line) {
  std::size_t first = line.find_first_not_of(" \t");
  return first != std::string_view::npos && line[first] == '#';
}

// Joins body lines with CR LF, leaving out comment lines and the empty lines at its end.
std::string JoinBody(const std::vector<std::string>& lines, std::size_t first, std::size_t last) {
  while (last > first && (lines[last - 1].empty() || IsComment(lines[last - 1]))) --last;
  std::string body;
  bool any = false;
  for (std::size_t i = first; i < last; ++i) {
    if (IsComment(lines[i])) continue;
    // Asks `any` rather than whether body is empty, so that an empty first line still gets its
    // line break.
    if (any) body += "\r\n";
    body += lines[i];
    any = true;
  }
  return body;
}

std::string_view TrimBlanks(std::string_view s) {
  std::size_t a = s.find_first_not_of(" \t");
  if (a == std::string_view::npos) return {};
  std::size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

}  // namespace

std::string UpperName(std::string_view name) { return UpperText(name); }

// The body "A\n# note\nB\n" is stored as "A\r\nB".
void TemplateLibrary::Define(const std::string& name, const std::string& body) {
  std::vector<std::string> lines = Lines(body);
  std::string text = JoinBody(lines, 0, lines.size());
  std::string key = UpperName(name);
  templates_[key] = text;
  names_.emplace(text, key);
}

// An unknown name and an empty template both give an empty string here; Find tells them apart by
// returning null for the unknown one.
std::string TemplateLibrary::Var(const std::string& name) {
  const std::string* text = Find(name);
  return text ? *text : std::string();
}

const std::string* TemplateLibrary::Find(const std::string& name) const {
  auto it = templates_.find(UpperName(name));
  return it == templates_.end() ? nullptr : &it->second;
}

// Matches the stored form exactly, so a raw body with comments or bare LF line ends is not found.
std::string TemplateLibrary::NameOf(const std::string& text) const {
  auto it = names_.find(text);
  return it == names_.end() ? std::string() : it->second;
}

TemplateLibrary TemplateLibrary::Parse(const std::string& text, const std::string& origin) {
  TemplateLibrary library;
  std::vector<std::string> lines = Lines(text);
  std::string name;
  std::size_t body_start = 0, header_line = 0;
  bool in_template = false;
  // Closes the template being read, whose body ends before line `end`. It sees name, body_start
  // and header_line by reference, so it must run before the loop overwrites them for the next
  // header.
  auto finish = [&](std::size_t end) {
    if (!in_template) return;
    if (library.Find(name)) {
      Fail(origin + ", line " + std::to_string(header_line + 1) + ": template [" + name +
           "] is defined twice");
    }
    library.Define(name, JoinBody(lines, body_start, end));
  };
  // Lines before the first header are a comment on the whole library.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = TrimBlanks(lines[i]);
    // The size test comes first because front and back may not be called on an empty line. A body
    // line that starts with "[" and ends with "]" counts as a header too.
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') continue;
    finish(i);
    std::string_view inner = TrimBlanks(line.substr(1, line.size() - 2));
    if (inner.empty()) Fail(origin + ", line " + std::to_string(i + 1) + ": empty template name");
    name = UpperName(inner);
    body_start = i + 1;
    header_line = i;
    in_template = true;
  }
  // No header follows the last template, so it is closed here; a text without headers gives an
  // empty library.
  finish(lines.size());
  return library;
}

TemplateLibrary TemplateLibrary::Load(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(path, ec)) return Parse(ReadWholeFile(path), path);
  TemplateLibrary library;
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(path, ec)) {
    if (entry.is_regular_file() && UpperName(entry.path().extension().string()) == kTemplateExtension) {
      files.push_back(entry.path());
    }
  }
  if (ec) Fail(path + ": cannot list the template folder: " + ec.message());
  // A folder is listed in no promised order; sorting makes the order of definition, and the file
  // blamed for a duplicate, the same on each run.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::string name = UpperName(file.stem().string());
    // Names are compared in upper case, so bore.tpl and BORE.TPL clash where the file system
    // allows both.
    if (library.Find(name)) Fail(file.string() + ": template " + name + " is defined twice");
    library.Define(name, ReadWholeFile(file));
  }
  return library;
}

}  // namespace vx::host
