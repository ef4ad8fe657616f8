#include "cli/streams.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "drawing/files/files.h"

#include "drawing/files/temporary_files.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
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


// How many fresh temporary names are tried when one is taken (by another process's file).
constexpr int kTemporaryAttempts = 8;

// Creates the file for writing, failing when the name exists in any form (a file, a link,
// a folder): a link there is never followed.
std::FILE* CreateExclusive(const fs::path& path) {
#ifdef _WIN32
  const int fd = _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (fd < 0) return nullptr;
  std::FILE* stream = _fdopen(fd, "wb");
  if (stream == nullptr) _close(fd);
#else
  constexpr mode_t kReadWriteForAll = 0666;  // narrowed by the umask, as any new file
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kReadWriteForAll);
  if (fd < 0) return nullptr;
  std::FILE* stream = ::fdopen(fd, "wb");
  if (stream == nullptr) ::close(fd);
#endif
  return stream;
}

}  // namespace

std::string InputName(const std::string& name) { return IsStandardStream(name) ? "standard input" : name; }

bool ReadInput(const std::string& name, std::string& bytes, std::string& why, FirstBytesCheck check) {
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
    if (check != nullptr && bytes.size() >= kFirstBytes) {
      if (std::string wrong = check(bytes); !wrong.empty()) {
        why = std::move(wrong);
        return false;
      }
      check = nullptr;
    }
  }
  if (IsStandardStream(name) ? std::ferror(stdin) != 0 : file.bad()) {
    why = "cannot be read: " + drawing::SystemReason();
    return false;
  }
  if (check != nullptr && !bytes.empty()) {
    why = check(bytes);
    return why.empty();
  }
  return true;
}

bool InputReadFailed(const std::string& name, const std::istream& in, std::string& why) {
  if (IsStandardStream(name) ? std::ferror(stdin) == 0 : !in.bad()) return false;
  why = "cannot be read: " + drawing::SystemReason();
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
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  drawing::RemoveStaleTemporaries(folder);
  // A fresh name made exclusively: never a file or link that is there already.
  fs::path part;
  for (int attempt = 0; attempt < kTemporaryAttempts && stream_ == nullptr; ++attempt) {
    part = drawing::TemporaryBeside(target.has_parent_path() ? target : folder / target);
    errno = 0;
    stream_ = CreateExclusive(part);
    if (stream_ == nullptr && errno != EEXIST) break;
  }
  if (stream_ == nullptr) {
    why = "cannot be written: " + drawing::SystemReason();
    return false;
  }
  target_ = target;
  part_ = part;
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
    fs::remove(part_, ec);
    return false;
  }
  fs::rename(part_, target_, ec);
  if (ec) {
    why = "cannot be written: " + ec.message();
    std::error_code ignored;
    fs::remove(part_, ignored);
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
    fs::remove(part_, ignored);
  }
  stream_ = nullptr;
}

}  // namespace vx::cli
