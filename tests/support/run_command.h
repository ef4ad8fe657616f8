#pragma once
// Running a program as a user runs it from a shell, for the tests of the command line: its
// exit code, standard output and standard error, each on its own.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vx::test {

struct CommandRun {
  int exit_code = -1;
  std::string out, err;
};

// Runs `command_line` with /bin/sh (so it may hold redirections and pipes).
inline CommandRun RunShell(const std::string& command_line) {
  CommandRun r;
  const std::filesystem::path err_file =
      std::filesystem::temp_directory_path() / ("vx_run_command_" + std::to_string(::getpid()) + ".err");
  const std::string command = "(" + command_line + ") 2>" + err_file.string();
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) r.out.append(buffer, n);
  const int status = pclose(pipe);
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream err(err_file, std::ios::binary);
  r.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
  std::error_code ignored;
  std::filesystem::remove(err_file, ignored);
  return r;
}

}  // namespace vx::test
