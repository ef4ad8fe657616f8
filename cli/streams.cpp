#include "cli/streams.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "drawing/files/files.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace vx::cli {

namespace fs = std::filesystem;

namespace {

// Standard input and output carry bytes: on Windows they would otherwise turn line ends.
void BinaryMode(std::FILE* stream) {
#ifdef _WIN32
  _setmode(_fileno(stream), _O_BINARY);
#else
  (void)stream;
#endif
}


}  // namespace

std::string InputName(const std::string& name) { return IsStandardStream(name) ? "standard input" : name; }

bool ReadInput(const std::string& name, std::string& bytes, std::string& why) {
  if (IsStandardStream(name)) {
    BinaryMode(stdin);
    bytes.clear();
    char buffer[1 << 16];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) bytes.append(buffer, n);
    if (std::ferror(stdin)) {
      why = "cannot be read: " + drawing::SystemReason();
      return false;
    }
    return true;
  }
  const fs::path path = drawing::PathFromUtf8(name);
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    why = "is a folder, not a file";
    return false;
  }
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "cannot be opened: " + drawing::SystemReason();
    return false;
  }
  std::ostringstream all;
  all << in.rdbuf();
  if (in.bad()) {
    why = "cannot be read: " + drawing::SystemReason();
    return false;
  }
  bytes = std::move(all).str();
  return true;
}

bool WriteOutput(const std::string& name, std::string_view bytes, std::string& why) {
  if (IsStandardStream(name)) {
    BinaryMode(stdout);
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
      why = "cannot be written: " + drawing::SystemReason();
      return false;
    }
    return true;
  }
  const fs::path target = drawing::PathFromUtf8(name);
  std::error_code ec;
  if (fs::is_directory(target, ec)) {
    why = "is a folder";
    return false;
  }
  fs::path part = target;
  part += ".part";
  {
    errno = 0;
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    if (!out) {
      why = "cannot be written: " + drawing::SystemReason();
      return false;
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      why = "cannot be written: " + drawing::SystemReason();
      fs::remove(part, ec);
      return false;
    }
  }
  fs::rename(part, target, ec);
  if (ec) {
    why = "cannot be written: " + ec.message();
    std::error_code ignored;
    fs::remove(part, ignored);
    return false;
  }
  return true;
}

}  // namespace vx::cli
