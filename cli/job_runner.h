#pragma once
// Running one panel job file for the job and batch commands: the command is the host. It
// hands the component the job text with CR LF line ends, its template library and a fresh
// environment, and runs ElaboraJob with Preview false.
#include <string>

#include "component/cad.h"
#include "host/template_library.h"

namespace vx::cli {

// The text with every LF that has no CR before it turned into CR LF.
std::string WithCrLf(const std::string& text);

struct JobRunResult {
  bool read = false;      // the job file could be read
  std::string error;      // why the job failed (empty when it did not)
  JobOutcome outcome;
};

// Runs the job file ("-": standard input) into `out` (no file when `out` is empty). `keep_drawing` keeps a copy of
// the drawing in the outcome. The job failed when the file could not be read, the drawing
// stopped early or (with an output file) the drawing could not be saved.
// `dwg_version` is the year of the DWG version `out` is saved as (empty: 2000).
JobRunResult RunJobFile(const std::string& job_file, host::TemplateLibrary& library,
                        const std::string& out, bool keep_drawing, const std::string& dwg_version = {});

}  // namespace vx::cli
