// Fuzzes panel jobs with the default host: the input is a job text and, after a NUL byte, the
// body of a template "F" that the job may use. Nothing may crash, hang or leak; every failure
// must stay inside the component's failure styles.
#include <cstddef>
#include <cstdint>
#include <string>

#include "component/cad.h"
#include "host/environment.h"
#include "host/template_library.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  std::size_t split = input.find('\0');
  std::string job = input.substr(0, split);
  std::string body = split == std::string::npos ? std::string() : input.substr(split + 1);

  vx::host::TemplateLibrary library;
  library.Define("F", body);
  library.Define("BORE", "FO,9,{X-D/2},{Y-D/2},{X+D/2},{Y+D/2}\nQX,{X},{Y}\nQY,{X},{Y}");
  library.Define("ARC", "AR,1,{X},{Y},{X+10},{Y+10},{X+10},{Y+5},{X+5},{Y}\nCE,2,{X},{Y},{X+4},{Y+4}");
  library.Define("ORIGIN", "1,X-\n5,X-Y-");
  library.Define("HEADER", "TX,{TOTX},0,0\nQX,{TOTX},0");
  library.Define("GEN1", "PC,7,{X},{Y},{X+1},{Y},{X},{Y+1}\nTX,{NOME},{X},{Y}");
  vx::host::DefaultEnvironment environment(&library);
  vx::cad component;
  vx::JobOutcome outcome;
  component.ElaboraJob(false, job, "", nullptr, &library, &environment, &outcome);
  return 0;
}
