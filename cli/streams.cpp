#include "cli/streams.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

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
  // A device (/dev/zero) would never end, nor does a pipe that is fed without end: a whole
  // input is at most as large as the largest file the commands read.
  constexpr std::size_t kMaxInputBytes = std::size_t{2} << 30;
  const std::string too_large = "is larger than " + std::to_string(kMaxInputBytes >> 30) + " GiB, more than any input we read";
  std::ifstream file;
  if (!IsStandardStream(name)) {
    // One look at the file tells a device and a folder (the file's own open says the rest).
    const fs::path path = drawing::PathFromUtf8(name);
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::is_character_file(status) || fs::is_block_file(status)) {
      why = "is a device, not a file";
      return false;
    }
    if (fs::is_directory(status)) {
      why = "is a folder, not a file";
      return false;
    }
    errno = 0;
    file.open(path, std::ios::binary);
    if (!file) {
      why = "cannot be opened: " + drawing::SystemReason();
      return false;
    }
  } else {
    BinaryMode(stdin);
  }
  bytes.clear();
  std::vector<char> buffer(std::size_t{1} << 16);
  for (;;) {
    std::size_t n = 0;
    if (IsStandardStream(name)) {
      n = std::fread(buffer.data(), 1, buffer.size(), stdin);
    } else {
      file.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      n = static_cast<std::size_t>(file.gcount());
    }
    if (n == 0) break;
    if (bytes.size() + n > kMaxInputBytes) {
      why = too_large;
      return false;
    }
    bytes.append(buffer.data(), n);
  }
  if (IsStandardStream(name) ? std::ferror(stdin) != 0 : file.bad()) {
    why = "cannot be read: " + drawing::SystemReason();
    return false;
  }
  return true;
}

std::istream* OpenInput(const std::string& name, std::ifstream& file, std::string& why) {
  if (IsStandardStream(name)) {
    BinaryMode(stdin);
    return &std::cin;
  }
  const fs::path path = drawing::PathFromUtf8(name);
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    why = "is a folder, not a file";
    return nullptr;
  }
  errno = 0;
  file.open(path, std::ios::binary);
  if (!file) {
    why = "cannot be opened: " + drawing::SystemReason();
    return nullptr;
  }
  return &file;
}

bool StandardOutputWritten(std::string& why) {
  // A write that failed before left the stream's error flag and, as a rule, its reason in errno.
  const int earlier = errno;
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  std::cout.flush();
  if (flushed && !std::ferror(stdout) && std::cout.good()) return true;
  if (errno == 0) errno = earlier;
  why = "cannot be written: " + drawing::SystemReason();
  return false;
}

bool WriteOutput(const std::string& name, std::string_view bytes, std::string& why) {
  OutputFile out;
  if (!out.Open(name, why)) return false;
  out.Write(bytes);
  return out.Finish(why);
}

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Open(const std::string& name, std::string& why) {
  if (IsStandardStream(name)) {
    BinaryMode(stdout);
    stream_ = stdout;
    standard_ = true;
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
  errno = 0;
#ifdef _WIN32
  stream_ = _wfopen(part.c_str(), L"wb");
#else
  stream_ = std::fopen(part.c_str(), "wb");
#endif
  if (stream_ == nullptr) {
    why = "cannot be written: " + drawing::SystemReason();
    return false;
  }
  target_ = name;
  part_ = name + ".part";
  return true;
}

bool OutputFile::Write(std::string_view bytes) {
  if (stream_ == nullptr || write_failed_) return false;
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size()) {
    write_failed_ = true;
    write_errno_ = errno;
  }
  return !write_failed_;
}

bool OutputFile::Finish(std::string& why, bool failed) {
  if (stream_ == nullptr) return false;
  if (failed) {
    Discard();
    return false;
  }
  errno = write_errno_;
  bool ok = !write_failed_ && !std::ferror(stream_);
  if (standard_) {
    ok = std::fflush(stdout) == 0 && ok;
    stream_ = nullptr;
    if (!ok) why = "cannot be written: " + drawing::SystemReason();
    return ok;
  }
  ok = std::fclose(stream_) == 0 && ok;
  stream_ = nullptr;
  std::error_code ec;
  if (!ok) {
    why = "cannot be written: " + drawing::SystemReason();
    fs::remove(drawing::PathFromUtf8(part_), ec);
    return false;
  }
  fs::rename(drawing::PathFromUtf8(part_), drawing::PathFromUtf8(target_), ec);
  if (ec) {
    why = "cannot be written: " + ec.message();
    std::error_code ignored;
    fs::remove(drawing::PathFromUtf8(part_), ignored);
    return false;
  }
  return true;
}

void OutputFile::Discard() {
  if (stream_ == nullptr) return;
  if (standard_) {
    std::fflush(stdout);
  } else {
    std::fclose(stream_);
    std::error_code ignored;
    fs::remove(drawing::PathFromUtf8(part_), ignored);
  }
  stream_ = nullptr;
}

}  // namespace vx::cli
