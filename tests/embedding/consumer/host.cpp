// A small C++ host of the portable core, built outside the project's tree and with the public
// headers only: it draws with the cad class and saves the drawing straight to a file, without
// the preview, then runs a panel job with the default host objects.
// Usage: host OUT.dwg JOB LIBRARY JOB_OUT.dxf
#include <cstdio>
#include <string>

#include "core/error.h"  // the host's own, found first on its include path

#include <vextrane/vextrane.h>

static_assert(HOST_OWN_CORE_ERROR == 1, "the host's core/error.h");

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  host::Error unused{"the host's own type"};
  (void)unused;

  // Drawing calls to a file: Init, the calls, SaveDrawing (DXF when the name ends in .dxf),
  // Termina. The export window stays hidden: nothing is shown.
  vx::cad drawing;
  drawing.Init("", 1.0f);
  drawing.SetCurrentLayer("Outline");
  drawing.DrawLine(0, 0, 100, 50, 0x0000FF, 0, 1);
  drawing.DrawRectangle(10, 10, 80, 30, 0x00FF00, 0, 1);
  const vx::drawing::FileResult saved = drawing.SaveDrawing(argv[1]);
  if (!saved.ok) {
    std::fprintf(stderr, "host: %s\n", saved.message.c_str());
    return 1;
  }
  // A save that cannot be made names the file and the reason.
  const vx::drawing::FileResult refused = drawing.SaveDrawing("/nonexistent/folder/x.dwg");
  if (refused.ok || refused.message.find("/nonexistent/folder/x.dwg") == std::string::npos) {
    std::fprintf(stderr, "host: a save into a missing folder: '%s'\n", refused.message.c_str());
    return 1;
  }
  drawing.Termina();

  // A panel job with the default host objects; the library's Load throws vx::CadError.
  try {
    vx::host::TemplateLibrary library = vx::host::TemplateLibrary::Load(argv[3]);
    vx::host::DefaultEnvironment environment(&library);
    std::FILE* in = std::fopen(argv[2], "rb");
    if (!in) return 1;
    std::string job;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) job.append(buffer, n);
    std::fclose(in);
    vx::JobOutcome outcome;
    vx::cad component;
    component.ElaboraJob(false, job, argv[4], nullptr, &library, &environment, &outcome);
    if (!outcome.saved) {
      std::fprintf(stderr, "host: %s\n", outcome.message.c_str());
      return 1;
    }
  } catch (const vx::CadError& e) {
    std::fprintf(stderr, "host: %s\n", e.what());
    return 1;
  }
  std::printf("host of Vextrane %s: saved %s and %s\n", VEXTRANE_VERSION_TEXT, argv[1], argv[4]);
  return 0;
}
