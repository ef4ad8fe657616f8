#pragma once
// The subcommands of the vextrane command. Each declares its options and arguments on its
// CLI11 subcommand and hands back what runs it once the arguments are parsed; the run returns
// the exit code.
#include <functional>

namespace CLI {
class App;
}

namespace vx::cli {

inline constexpr int kExitOk = 0;      // done
inline constexpr int kExitFailed = 1;  // the work failed (the message names the file and why)
inline constexpr int kExitUsage = 2;   // bad usage

using Runner = std::function<int()>;

struct Command {
  const char* name;
  const char* summary;
  Runner (*set_up)(CLI::App& sub);
  bool writes_dwg;  // SOURCE_DATE_EPOCH (cli/source_date.h) matters to it
};

Runner SetUpJob(CLI::App& sub);
Runner SetUpBatch(CLI::App& sub);
Runner SetUpDraw(CLI::App& sub);
Runner SetUpImport(CLI::App& sub);
Runner SetUpInfo(CLI::App& sub);
Runner SetUpDump(CLI::App& sub);
Runner SetUpRender(CLI::App& sub);
Runner SetUpConvert(CLI::App& sub);

}  // namespace vx::cli
