#pragma once
// Inputs and outputs of the command line: a file name, or "-" for standard input or output.
// Every failure carries its reason (the operating system's for a file that cannot be opened
// or written).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <istream>
#include <string>
#include <string_view>

namespace vx::cli {

inline constexpr std::string_view kStandardStream = "-";

inline bool IsStandardStream(const std::string& name) { return name == kStandardStream; }

// The UTF-8 byte-order mark that some editors put at the start of a text file.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The name of an input in messages: the file name, or "standard input".
std::string InputName(const std::string& name);

// Looks at the first bytes of an input (kFirstBytes of them, or all of a shorter input) and
// says why the input cannot be what is wanted; an empty text lets the read go on.
inline constexpr std::size_t kFirstBytes = 4096;
using FirstBytesCheck = std::string (*)(std::string_view first);

// Reads the whole file, or standard input for "-". On failure `why` is the reason. `check`,
// when given, judges the input by its first bytes before the rest is read.
bool ReadInput(const std::string& name, std::string& bytes, std::string& why, FirstBytesCheck check = nullptr);

// Whether reading a stream that OpenInput gave has failed (standard input tells a read error
// from its end only through its C stream); on failure `why` is the reason.
bool InputReadFailed(const std::string& name, const std::istream& in, std::string& why);

// Opens a file, or standard input for "-", to be read as a stream (`file` holds an opened
// file). On failure the result is null and `why` is the reason.
std::istream* OpenInput(const std::string& name, std::ifstream& file, std::string& why);

// Flushes standard output and tells whether everything written to it arrived; on failure
// `why` is the reason.
bool StandardOutputWritten(std::string& why);

// Writes the bytes to standard output for "-", else to the file: under a temporary name
// beside it, renamed over it only when complete. On failure `why` is the reason.
bool WriteOutput(const std::string& name, std::string_view bytes, std::string& why);

// An output written piece by piece as it is made (a picture of a large drawing is never held
// whole): standard output for "-", else a file made under a temporary name beside the target
// and renamed over it by Finish. An output that is not finished leaves no file behind.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // On failure `why` is the reason.
  bool Open(const std::string& name, std::string& why);
  std::FILE* Stream() const { return stream_; }
  // False once a write has failed (Finish then gives the reason).
  bool Write(std::string_view bytes);
  // Completes the output; `failed` says that its maker gave up (nothing is kept then). On
  // failure `why` is the reason.
  bool Finish(std::string& why, bool failed = false);

 private:
  void Discard();

  std::FILE* stream_ = nullptr;
  bool standard_ = false, write_failed_ = false;
  int write_errno_ = 0;
  std::filesystem::path target_, part_;  // the file and its temporary
};

}  // namespace vx::cli
