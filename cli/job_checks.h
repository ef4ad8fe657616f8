#pragma once
// What a panel job or a template library holds that the job format quietly works around:
// the fallbacks and ignored records a user would want to hear of. The component draws such a
// job as the format says (a face record naming a template the library lacks draws GEN1, a
// text without a panel record lays out no panel, a line of no known kind is skipped); the
// command warns of each, and with --strict refuses the job.
#include <string>
#include <vector>

#include "host/template_library.h"

namespace vx::cli {

// The job text's problems against the library, one text each, in the order of the lines:
// "line 3: template 'HOLE' is not in the library: GEN1 is drawn instead", "no panel record
// (I,name,length,width,thickness): ...", "line 1: 'GARBAGE' is no record of a panel job,
// ignored". `text` is the job as the component receives it (CR LF line ends).
std::vector<std::string> JobProblems(const std::string& text, const host::TemplateLibrary& library);

// The library's problems: none, or that it holds no templates (saying so when the file read
// as the library is a panel job).
std::vector<std::string> LibraryProblems(const std::string& path, const host::TemplateLibrary& library);

}  // namespace vx::cli
