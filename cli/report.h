#pragma once
// What the command tells its user, in one form for every command: errors and warnings on
// standard error as "vextrane COMMAND: what", notes that -q silences, and a progress line for
// long work (on a terminal, or everywhere with --progress; never with -q).
#include <chrono>
#include <mutex>
#include <string>

#include "cli/counted.h"

namespace vx::cli {

struct MessageSettings {
  bool quiet = false;     // -q: no messages but errors
  bool progress = false;  // --progress: a progress line also when standard error is no terminal
};
MessageSettings& Messages();

// The command being run, named in every message ("job").
void SetCommandName(const std::string& name);
const std::string& CommandName();

// "vextrane COMMAND: why" on standard error; returns kExitFailed.
int Failed(const std::string& why);
// "vextrane COMMAND: why" and where to find the options; returns kExitUsage.
int BadUsage(const std::string& why);
// A warning or a note on standard error, unless -q.
void Note(const std::string& text);

// A progress line on standard error. On a terminal it is one line rewritten in place and
// cleared at the end; elsewhere (with --progress) every step is a line of its own.
class Progress {
 public:
  Progress();
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  bool Shown() const { return shown_; }
  // Shows the step (safe to call from several threads).
  void Show(const std::string& step);
  // Ends the line: on a terminal it is cleared, elsewhere the time taken is reported.
  void Finish();

 private:
  std::mutex mutex_;
  bool shown_ = false, terminal_ = false, finished_ = false;
  std::size_t width_ = 0;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace vx::cli
