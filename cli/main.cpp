// vextrane: panel jobs and drawing scripts to DWG, DXF, SVG and PNG; CAD files back to what a
// loader receives.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "cli/commands.h"

namespace vx::cli {
namespace {

// Both the lookup in main and the usage text walk this table, so a new subcommand needs a row here
// and its Run function. The usage column leaves out the program name, which Usage adds.
constexpr Command kCommands[] = {
    {"draw", "draw SCRIPT [-o OUT] [--svg F] [--png F] [--json]", RunDraw},
    {"job", "job JOB --templates LIB [-o OUT] [--svg F] [--png F] [--json]", RunJob},
    {"batch", "batch -j N --templates LIB -o OUTDIR JOB...", RunBatch},
    {"import", "import FILE [--json]", RunImport},
    {"render", "render FILE -o OUT.svg|OUT.png [--size WxH] [--background white|black]", RunRender},
    {"convert", "convert IN OUT", RunConvert},
    {"dump", "dump FILE --json", RunDump},
};

// Returns the bad-usage code so that main can return the call directly; for --help main ignores it
// and returns success.
int Usage(std::FILE* to) {
  std::fprintf(to, "usage:\n");
  for (const Command& c : kCommands) std::fprintf(to, "  vextrane %s\n", c.usage);
  return kExitUsage;
}

}  // namespace
}  // namespace vx::cli

int main(int argc, char** argv) {
  using namespace vx::cli;
  if (argc < 2) return Usage(stderr);
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    Usage(stdout);
    return kExitOk;
  }
  for (const Command& c : kCommands) {
    if (std::strcmp(argv[1], c.name) == 0) {
      // argc is at least 2 here, so argv + 2 is at most the end, and a subcommand with nothing
      // after it gets an empty list.
      Args args(argv + 2, argv + argc);
      return c.run(args);
    }
  }
  std::fprintf(stderr, "vextrane: unknown command '%s'\n", argv[1]);
  return Usage(stderr);
}
