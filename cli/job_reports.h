#pragma once
// How the job and batch commands tell the problems of jobs and libraries (cli/job_checks.h):
// warnings, or errors with --strict.
#include <string>
#include <vector>

#include "host/template_library.h"

namespace CLI {
class App;
}

namespace vx::cli {

// --strict of the job and batch commands.
void AddStrictOption(CLI::App& sub, bool& strict);

// Tells the library's problems (cli/job_checks.h): as warnings, or with `strict` as errors.
// False when `strict` makes them a failure.
bool ReportLibraryProblems(const std::string& path, const host::TemplateLibrary& library, bool strict);

// Tells a job's problems, each naming the job file: as warnings, or with `strict` as errors.
void ReportJobProblems(const std::string& job_file, const std::vector<std::string>& problems, bool strict);

}  // namespace vx::cli
