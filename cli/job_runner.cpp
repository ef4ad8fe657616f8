/*
 * Runs one job file from reading to saved drawing: the text is normalized, checked against the
 * library, then handed to a fresh cad component. Each failure returns early with `error` set, and
 * the problems found stay in the result for the caller to report.
 */
#include "cli/job_runner.h"

#include "cli/job_checks.h"
#include "cli/counted.h"
#include "cli/streams.h"
#include "host/environment.h"

namespace vx::cli {

// Looks back at the input, not the output, so "a\nb" becomes "a\r\nb" while an existing "\r\n"
// stays as it is.
std::string WithCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out.push_back('\r');
    out.push_back(text[i]);
  }
  return out;
}

JobRunResult RunJobFile(const std::string& job_file, host::TemplateLibrary& library,
                        const std::string& out, bool keep_drawing, const JobSettings& settings) {
  JobRunResult result;
  std::string text, why;
  if (!ReadInput(job_file, text, why)) {
    result.error = "the job file " + why;
    return result;
  }
  result.read = true;
  // A job saved by Windows Notepad starts with a byte-order mark.
  if (std::string_view(text).starts_with(kUtf8ByteOrderMark)) text.erase(0, kUtf8ByteOrderMark.size());
  const std::string job_text = WithCrLf(text);
  result.problems = JobProblems(job_text, library);
  if (settings.strict && !result.problems.empty()) {
    // A strict refusal counts as not read, although the text was loaded; later failures leave
    // `read` true, so `error` must be looked at too.
    result.read = false;
    result.error = "the job has " + Counted(result.problems.size(), "problem", "problems") + " (--strict): nothing written";
    return result;
  }
  host::DefaultEnvironment environment(&library);
  result.outcome.keep_drawing = keep_drawing;
  cad component;
  if (!component.SetDwgVersion(settings.dwg_version)) {
    result.error = "DWG version " + settings.dwg_version + " is not written";
    return result;
  }
  component.ElaboraJob(false, job_text, out, nullptr, &library, &environment, &result.outcome);
  // An early stop is reported ahead of a failed save, and an empty `out` makes an unsaved drawing
  // no error.
  if (!result.outcome.stopped.empty()) {
    result.error = "the job's drawing stopped early: " + result.outcome.stopped;
  } else if (!out.empty() && !result.outcome.saved) {
    result.error = "cannot save the drawing: " + result.outcome.message;
  }
  return result;
}

}  // namespace vx::cli
