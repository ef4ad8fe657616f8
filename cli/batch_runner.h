#pragma once
// Many panel job files on several threads, each into its own output file: the work of
// `vextrane batch`, apart from its options and messages. Each thread has its own drawing
// document; each job gets a fresh variable set; the template library is only read.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "cli/job_runner.h"
#include "host/template_library.h"

namespace vx::cli {

// Told after each job: how many are done and how many of them failed (called on the
// threads, one at a time).
using BatchProgress = std::function<void(std::size_t done, std::size_t failed)>;

// What one job of a batch came to: its error (empty when it did not fail) and its problems
// (cli/job_checks.h).
struct BatchJobResult {
  std::string error;
  std::vector<std::string> problems;
};

// Runs jobs[i] into outputs[i] on `threads` threads as `settings` say; the result is each job's.
std::vector<BatchJobResult> RunJobs(const std::vector<std::string>& jobs, const std::vector<std::string>& outputs,
                                    host::TemplateLibrary& library, int threads, const BatchProgress& progress = {},
                                    const JobSettings& settings = {});

}  // namespace vx::cli
