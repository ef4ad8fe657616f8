#pragma once
// Inputs and outputs of the command line: a file name, or "-" for standard input or output.
// Every failure carries its reason (the operating system's for a file that cannot be opened
// or written).
#include <string>
#include <string_view>

namespace vx::cli {

inline constexpr std::string_view kStandardStream = "-";

inline bool IsStandardStream(const std::string& name) { return name == kStandardStream; }

// The name of an input in messages: the file name, or "standard input".
std::string InputName(const std::string& name);

// Reads the whole file, or standard input for "-". On failure `why` is the reason.
bool ReadInput(const std::string& name, std::string& bytes, std::string& why);

// Writes the bytes to standard output for "-", else to the file: under a temporary name
// beside it, renamed over it only when complete. On failure `why` is the reason.
bool WriteOutput(const std::string& name, std::string_view bytes, std::string& why);

}  // namespace vx::cli
