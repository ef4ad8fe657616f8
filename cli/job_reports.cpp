/*
 * Declares --strict and prints the problems found in libraries and jobs, the flag deciding between
 * an error and a warning for each one.
 */
#include "cli/job_reports.h"

#include <CLI/CLI.hpp>

#include "cli/job_checks.h"
#include "cli/report.h"
#include "cli/streams.h"

namespace vx::cli {

void AddStrictOption(CLI::App& sub, bool& strict) {
  sub.add_flag("--strict", strict,
               "Fail on what the job format works around: a template the library lacks (GEN1 drawn instead), "
               "a job without a panel record, a line of no record kind, a library without templates");
}

bool ReportLibraryProblems(const std::string& path, const host::TemplateLibrary& library, bool strict) {
  const std::vector<std::string> problems = LibraryProblems(path, library);
  // The cast discards what Failed returns, since both branches of the conditional must be void.
  for (const std::string& problem : problems) strict ? (void)Failed(problem) : Note("warning: " + problem);
  return !(strict && !problems.empty());
}

// Nothing is returned here, so a caller must judge from `problems` and `strict` whether the job
// failed.
void ReportJobProblems(const std::string& job_file, const std::vector<std::string>& problems, bool strict) {
  for (const std::string& problem : problems) {
    const std::string text = InputName(job_file) + ": " + problem;
    strict ? (void)Failed(text) : Note("warning: " + text);
  }
}

}  // namespace vx::cli
