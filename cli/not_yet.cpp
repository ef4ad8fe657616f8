// Subcommands that are not built yet answer with a clear message. Each moves to its own
// cmd_*.cpp file when it is built (and leaves this file).
#include <cstdio>

#include "cli/commands.h"

namespace vx::cli {

namespace {
int NotYet(const char* name) {
  std::fprintf(stderr, "vextrane %s: not available in this build\n", name);
  return kExitFailed;
}
}  // namespace

int RunConvert(const Args&) { return NotYet("convert"); }

}  // namespace vx::cli
