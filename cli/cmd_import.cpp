// vextrane import FILE|- [--json]
// What a host's loader receives from LoadEntities for a CAD file: one call a line ("Clear",
// "AddLine", "AddArc" with their arguments in the loader's order), or the same as JSON lines.
// The 32-bit values are written in the shortest form that reads back to the same float.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "cli/commands.h"
#include "cli/documents.h"
#include "cli/formats.h"
#include "cli/report.h"
#include "cli/streams.h"
#include "component/cad.h"
#include "component/thread_control.h"
#include "drawing/engine.h"
#include "drawing/files/json.h"

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace vx::cli {

namespace {

// A loader that prints every call it receives, into a buffer given to standard output in
// pieces of about kPiece bytes (and at the end, by Flush).
class PrintingLoader final : public Loader {
 public:
  explicit PrintingLoader(bool json) : json_(json) { line_.reserve(2 * kPiece); }
  ~PrintingLoader() override { Flush(); }
  PrintingLoader(const PrintingLoader&) = delete;
  PrintingLoader& operator=(const PrintingLoader&) = delete;

  void Clear() override {
    Begin("Clear", nullptr);
    End();
  }
  void AddLine(std::string& layer, float& x1, float y1, float& x2, float y2) override {
    Begin("AddLine", &layer);
    for (float v : {x1, y1, x2, y2}) Argument(v);
    End();
  }
  void AddArc(std::string& layer, float& cx, float cy, float& radius, Angle start, float end) override {
    Begin("AddArc", &layer);
    for (float v : {cx, cy, radius}) Argument(v);
    if (std::holds_alternative<std::int16_t>(start)) Argument(std::get<std::int16_t>(start));
    else Argument(std::get<float>(start));
    Argument(end);
    End();
  }
  // Gives the buffer to standard output; after a failed write nothing more is written.
  void Flush() {
    if (!line_.empty() && write_error_ == 0) {
      errno = 0;
      if (std::fwrite(line_.data(), 1, line_.size(), stdout) != line_.size()) write_error_ = errno != 0 ? errno : EIO;
    }
    line_.clear();
  }
  // The reason of the first failed write ("No space left on device"); empty when none failed.
  std::string WriteFailure() const {
    return write_error_ == 0 ? std::string() : std::generic_category().message(write_error_);
  }

 private:
  static constexpr std::size_t kPiece = std::size_t{1} << 16;

  void Begin(const char* call, const std::string* layer) {
    first_argument_ = true;
    with_arguments_ = layer != nullptr;
    if (json_) {
      line_ += "{\"call\": \"";
      line_ += call;
      line_ += '"';
      if (layer) {
        line_ += ", \"layer\": ";
        drawing::AppendJsonString(line_, *layer);
        line_ += ", \"args\": [";
      }
    } else {
      line_ += call;
      if (layer) {
        line_ += ' ';
        drawing::AppendJsonString(line_, *layer);
      }
    }
  }
  // A 32-bit value in the shortest decimal form that reads back to it, or an integer.
  template <class Value>
  void Argument(Value v) {
    line_ += json_ ? (first_argument_ ? "" : ", ") : " ";
    first_argument_ = false;
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc{}) line_ += "null";
    else line_.append(buf, end);
  }
  void End() {
    if (json_) line_ += with_arguments_ ? "]}" : "}";
    line_ += '\n';
    if (line_.size() >= kPiece) Flush();
  }

  bool json_;
  bool first_argument_ = true, with_arguments_ = false;
  int write_error_ = 0;
  std::string line_;
};

// Standard input is kept in a file for the import, which opens files by name. On Linux the
// file lives in memory and has no name in any folder (it is reached through /proc), so that
// nothing is left behind, even by a run that is killed; elsewhere it is a temporary file in
// the system's temporary folder, removed when the import ends.
class StdinCopy {
 public:
  StdinCopy() = default;
  StdinCopy(const StdinCopy&) = delete;
  StdinCopy& operator=(const StdinCopy&) = delete;
  ~StdinCopy() {
#ifdef __linux__
    if (fd_ >= 0) ::close(fd_);
#endif
    std::error_code ignored;
    if (!temporary_.empty()) std::filesystem::remove(temporary_, ignored);
  }
  bool Make(std::string& why) {
    std::string bytes;
    if (!ReadInput(std::string(kStandardStream), bytes, why, DrawingByFirstBytes)) return false;
#ifdef __linux__
    if (InMemory(bytes)) return true;
#endif
    std::error_code ec;
    temporary_ = std::filesystem::temp_directory_path(ec) /
                 ("vextrane-stdin-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    if (ec || !WriteOutput(temporary_.string(), bytes, why)) {
      if (why.empty()) why = ec.message();
      why = "cannot keep standard input in a temporary file: " + why;
      temporary_.clear();
      return false;
    }
    name_ = temporary_.string();
    return true;
  }
  const std::string& Name() const { return name_; }

 private:
#ifdef __linux__
  // The bytes in a file of memory, named by its descriptor; false when the system has none.
  bool InMemory(const std::string& bytes) {
    fd_ = static_cast<int>(::memfd_create("vextrane-stdin", MFD_CLOEXEC));
    if (fd_ < 0) return false;
    for (std::size_t done = 0; done < bytes.size();) {
      const ::ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n <= 0) {
        ::close(fd_);
        fd_ = -1;
        return false;
      }
      done += static_cast<std::size_t>(n);
    }
    name_ = "/proc/self/fd/" + std::to_string(fd_);
    std::error_code ec;
    if (std::filesystem::exists(name_, ec)) return true;
    ::close(fd_);
    fd_ = -1;
    name_.clear();
    return false;
  }
  int fd_ = -1;
#endif
  std::filesystem::path temporary_;
  std::string name_;
};

// The message with the temporary file's name given back as "standard input".
std::string Renamed(std::string text, const std::string& from, const std::string& to) {
  if (from.empty()) return text;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

struct ImportOptions {
  std::string file;
  bool json = false;
};

int RunImport(ImportOptions& o) {
  StdinCopy copy;
  std::string file = o.file, why;
  if (IsStandardStream(o.file)) {
    if (!copy.Make(why)) return Failed("standard input: " + why);
    file = copy.Name();
  }
  // The import runs on an engine of its own (no window is needed to read a file).
  drawing::EngineControl control;
  SetThreadDrawingControl(&control);
  Progress progress;
  progress.Show("reading " + InputName(o.file));
  PrintingLoader loader(o.json);
  cad importer;
  ImportOutcome outcome;
  const bool ok = importer.LoadEntities(file, &loader, &outcome);
  loader.Flush();
  SetThreadDrawingControl(nullptr);
  progress.Finish();
  if (const std::string failure = loader.WriteFailure(); !failure.empty())
    return Failed("standard output: cannot be written: " + failure);
  for (const std::string& w : control.Engine().ExpansionWarnings()) Note(InputName(o.file) + ": warning: " + w);
  if (ok) return kExitOk;
  const std::string& file_message = control.Engine().LastFileMessage();
  if (!file_message.empty() && outcome.entity < 0) return Failed(Renamed(file_message, copy.Name(), "standard input"));
  std::string text = InputName(o.file) + ": the import failed";
  if (outcome.entity >= 0)
    text += " at entity " + std::to_string(outcome.entity) + " (" + outcome.kind + " on layer " +
            drawing::JsonString(outcome.layer) + ")";
  if (!outcome.failure.empty()) text += ": " + outcome.failure;
  return Failed(text);
}

}  // namespace

Runner SetUpImport(CLI::App& sub) {
  auto o = std::make_shared<ImportOptions>();
  sub.add_option("FILE", o->file, "The CAD file (" + ReadableFilesText() + "); - for standard input")->required();
  sub.add_flag("--json", o->json, "One JSON object a call instead of one text line");
  return [o] { return RunImport(*o); };
}

}  // namespace vx::cli
