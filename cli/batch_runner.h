#pragma once
// Many panel job files on several threads, each into its own output file: the work of
// `vextrane batch`, apart from its options and messages. Each thread has its own drawing
// document; each job gets a fresh variable set; the template library is only read.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "drawing/dxf/dxf_version.h"
#include "host/template_library.h"

namespace vx::cli {

// Told after each job: how many are done and how many of them failed (called on the
// threads, one at a time).
using BatchProgress = std::function<void(std::size_t done, std::size_t failed)>;

// Runs jobs[i] into outputs[i] on `threads` threads, saved as the DWG version of the year
// `dwg_version` (empty: 2000), or for outputs ending in .dxf as the DXF version and form of
// `dxf`; the result is each job's error (empty when it did not fail).
std::vector<std::string> RunJobs(const std::vector<std::string>& jobs, const std::vector<std::string>& outputs,
                                 host::TemplateLibrary& library, int threads, const BatchProgress& progress = {},
                                 const std::string& dwg_version = {}, const drawing::dxf::DxfOptions& dxf = {});

}  // namespace vx::cli
