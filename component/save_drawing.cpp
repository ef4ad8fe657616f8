// SaveDrawing: the thread's drawing straight to a file, for C++ hosts (no preview, no format code).
#include "component/cad.h"
#include "core/error.h"
#include "drawing/engine.h"
#include "drawing/files/files.h"

namespace vx {

drawing::FileResult cad::SaveDrawing(const std::string& filename) {
  return SaveDrawing(filename, drawing::SaveOptions{});
}

drawing::FileResult cad::SaveDrawing(const std::string& filename, const drawing::SaveOptions& options) {
  try {
    auto* engine = dynamic_cast<drawing::EngineControl*>(&ThreadDrawingControl());
    if (!engine) return {false, filename + ": the thread's drawing control is no drawing engine, so nothing was saved", {}};
    return drawing::SaveFile(engine->Engine().Data(), filename, drawing::FormatOfName(filename), options);
  } catch (const CadError& e) {
    return {false, filename + ": " + e.what(), {}};
  }
}

}  // namespace vx
