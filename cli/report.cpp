/*
 * Builds the command's messages and progress output on standard error from a command name and
 * settings shared by the whole process. Neither is guarded by a lock, so both should be set before
 * other threads report and before a Progress is made, which reads the settings once.
 */
#include "cli/report.h"

#include <cstdio>

#include "cli/commands.h"

#ifdef _WIN32
#include <io.h>
#define VX_ISATTY(f) _isatty(_fileno(f))
#else
#include <unistd.h>
#define VX_ISATTY(f) isatty(fileno(f))
#endif

namespace vx::cli {

namespace {
std::string command_name;

// With no command name set, the prefix is just "vextrane: ". The line is assembled first and goes
// out in a single write.
void Line(const std::string& text) {
  const std::string line = "vextrane" + (command_name.empty() ? "" : " " + command_name) + ": " + text + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}
}  // namespace

MessageSettings& Messages() {
  static MessageSettings settings;
  return settings;
}

void SetCommandName(const std::string& name) { command_name = name; }
const std::string& CommandName() { return command_name; }

int Failed(const std::string& why) {
  Line(why);
  return kExitFailed;
}

int BadUsage(const std::string& why) {
  Line(why);
  const std::string help = "vextrane" + (command_name.empty() ? "" : " " + command_name) + " --help";
  std::fprintf(stderr, "Run '%s' for the options.\n", help.c_str());
  return kExitUsage;
}

void Note(const std::string& text) {
  if (!Messages().quiet) Line(text);
}

Progress::Progress()
    : terminal_(VX_ISATTY(stderr) != 0), start_(std::chrono::steady_clock::now()) {
  // Decided once: later changes to the settings do not affect this object, and Show can test the
  // flag before taking the lock.
  shown_ = !Messages().quiet && (terminal_ || Messages().progress);
}

Progress::~Progress() { Finish(); }

void Progress::Show(const std::string& step) {
  if (!shown_) return;
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string text = "vextrane " + command_name + ": " + step;
  if (terminal_) {
    // Blanks cover what a longer previous step left behind: after 30 characters, a text of 24 is
    // followed by 6 spaces.
    const std::size_t pad = width_ > text.size() ? width_ - text.size() : 0;
    std::fprintf(stderr, "\r%s%*s", text.c_str(), static_cast<int>(pad), "");
    width_ = text.size();
  } else {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
  std::fflush(stderr);
}

void Progress::Finish() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The destructor calls this again after an explicit Finish; the flag keeps the time from being
  // reported twice.
  if (!shown_ || finished_) return;
  finished_ = true;
  if (terminal_) {
    // A width of 0 means there is no text to clear.
    if (width_) std::fprintf(stderr, "\r%*s\r", static_cast<int>(width_), "");
  } else {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::fprintf(stderr, "vextrane %s: done in %.2f s\n", command_name.c_str(), seconds);
  }
  std::fflush(stderr);
}

}  // namespace vx::cli
