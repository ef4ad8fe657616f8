#pragma once
// Running one panel job file for the job and batch commands: the command is the host. It
// hands the component the job text with CR LF line ends, its template library and a fresh
// environment, and runs ElaboraJob with Preview false.
#include <string>
#include <vector>

#include "component/cad.h"
#include "drawing/dxf/dxf_version.h"
#include "host/template_library.h"

namespace vx::cli {

// The text with every LF that has no CR before it turned into CR LF.
std::string WithCrLf(const std::string& text);

struct JobRunResult {
  bool read = false;      // the job file could be read
  std::string error;      // why the job failed (empty when it did not)
  std::vector<std::string> problems;  // the job's fallbacks and ignored lines (cli/job_checks.h)
  JobOutcome outcome;
};

// How the jobs of a command run: the year of the DWG version their drawings are saved as
// (empty: 2000), and --strict: a job with problems fails before it runs, and nothing is written;
// the version and form of the DXF files a batch writes (the component writes R2000 text).
struct JobSettings {
  std::string dwg_version;
  bool strict = false;
  drawing::dxf::DxfOptions dxf;
};

// Runs the job file ("-": standard input) into `out` (no file when `out` is empty). `keep_drawing` keeps a copy of
// the drawing in the outcome. The job failed when the file could not be read, the drawing
// stopped early or (with an output file) the drawing could not be saved.
JobRunResult RunJobFile(const std::string& job_file, host::TemplateLibrary& library,
                        const std::string& out, bool keep_drawing, const JobSettings& settings = {});

}  // namespace vx::cli
