#pragma once
// The subcommands of the vextrane command. Each takes its arguments after the subcommand
// name and returns the exit code: 0 success, 1 the work failed, 2 bad usage.
#include <string>
#include <vector>

namespace vx::cli {

using Args = std::vector<std::string>;

struct Command {
  const char* name;
  const char* usage;
  int (*run)(const Args& args);
};

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

int RunDraw(const Args& args);
int RunJob(const Args& args);
int RunBatch(const Args& args);
int RunImport(const Args& args);
int RunRender(const Args& args);
int RunConvert(const Args& args);
int RunDump(const Args& args);

}  // namespace vx::cli
