// vextrane: panel jobs and drawing scripts to DWG, DXF, SVG and PNG; CAD files back to what a
// loader receives, described, dumped, rendered and converted.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/formats.h"
#include "cli/nearest_name.h"
#include "cli/report.h"
#include "cli/source_date.h"
#include "cli/streams.h"
#include "vextrane/version.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include <filesystem>
#endif

namespace vx::cli {
namespace {

constexpr Command kCommands[] = {
    {"job", "Run a panel job to a drawing (DWG, DXF) or a picture (SVG, PNG, PDF)", SetUpJob, true},
    {"batch", "Run many panel jobs on several threads into a folder", SetUpBatch, true},
    {"draw", "Run a drawing script of cad calls to a drawing or a picture", SetUpDraw, true},
    {"import", "Print what a host's loader receives from LoadEntities for a CAD file", SetUpImport, false},
    {"info", "Describe a CAD file in brief: version, units, extents, layers, counts, blocks", SetUpInfo, false},
    {"dump", "Print the document a CAD file opens to, as JSON", SetUpDump, false},
    {"render", "Draw a CAD file as an SVG, PNG or PDF picture", SetUpRender, false},
    {"convert", "Convert a CAD file between DWG and DXF", SetUpConvert, true},
};

bool IsCommand(const std::string& name) {
  for (const Command& c : kCommands)
    if (name == c.name) return true;
  return false;
}

// Whatever a command printed must have reached standard output (a full disk, a closed pipe):
// a run whose output was lost failed, with the reason.
int CheckedOutput(int code) {
  std::string why;
  if (!StandardOutputWritten(why)) {
    Failed("standard output: " + why);
    return kExitFailed;
  }
  return code;
}

std::string UnknownCommand(const std::string& name) {
  std::vector<std::string_view> names;
  for (const Command& c : kCommands) names.push_back(c.name);
  const std::optional<std::string> meant = NearestName(name, names);
  return "unknown command '" + name + "'" + (meant ? "; did you mean '" + *meant + "'?" : std::string());
}

// Help and version go to standard output with exit code 0; every other parse error is bad
// usage, said in the command's own words.
int ParseFailed(CLI::App& app, const CLI::ParseError& e) {
  if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
    app.exit(e);
    return CheckedOutput(kExitOk);
  }
  for (const CLI::App* sub : app.get_subcommands()) SetCommandName(sub->get_name());
  return BadUsage(e.what());
}

// Runs a command; running out of memory anywhere in it fails the run with that reason.
int RunCommand(const Runner& run) {
  try {
    return run();
  } catch (const std::bad_alloc&) {
    return Failed("not enough memory");
  } catch (const std::length_error&) {
    return Failed("not enough memory");
  }
}

int Main(const std::vector<std::string>& arguments) {
  CLI::App app("Panel jobs and drawing calls to DWG, DXF, SVG, PNG and PDF; CAD files back to their entities.",
               "vextrane");
  app.set_version_flag("--version", std::string("vextrane ") + VEXTRANE_VERSION_TEXT,
                       "Print the version and exit");
  app.add_flag("-q,--quiet", Messages().quiet, "No messages but errors");
  app.add_flag("--progress", Messages().progress, "A progress line for long work also when standard error is no terminal");
  app.require_subcommand(1);
  app.fallthrough();
  app.footer("Files: " + ReadableFilesText() + " are read; - names standard input or output.\n"
             "Exit codes: 0 done, 1 the work failed, 2 bad usage.");

  struct Parsed {
    CLI::App* sub;
    Runner run;
    bool writes_dwg;
  };
  std::vector<Parsed> runners;
  for (const Command& c : kCommands) {
    CLI::App* sub = app.add_subcommand(c.name, c.summary);
    runners.push_back({sub, c.set_up(*sub), c.writes_dwg});
    if (c.writes_dwg)
      sub->footer(sub->get_footer().empty() ? kSourceDateEpochHelp : sub->get_footer() + "\n\n" + kSourceDateEpochHelp);
  }
  if (!arguments.empty() && !arguments[0].empty() && arguments[0][0] != '-' && !IsCommand(arguments[0]))
    return BadUsage(UnknownCommand(arguments[0]));
  try {
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    return ParseFailed(app, e);
  }
  for (Parsed& p : runners) {
    if (!p.sub->parsed()) continue;
    SetCommandName(p.sub->get_name());
    if (p.writes_dwg)
      if (const std::optional<std::string> wrong = ApplySourceDateEpoch()) return BadUsage(*wrong);
    const int code = RunCommand(p.run);
    return code == kExitOk ? CheckedOutput(code) : code;
  }
  return BadUsage("no command");
}

}  // namespace
}  // namespace vx::cli

#ifdef _WIN32
// Windows hands the arguments over as UTF-16; the tool works in UTF-8 like the component.
// Its output is the same bytes as on Linux (LF line ends), so that drawings and pictures can
// go to standard output and texts compare equal.
int wmain(int argc, wchar_t** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    const std::u8string text = std::filesystem::path(argv[i]).u8string();
    arguments.emplace_back(text.begin(), text.end());
  }
  return vx::cli::Main(arguments);
}
#else
int main(int argc, char** argv) { return vx::cli::Main(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
