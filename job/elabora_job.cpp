// ElaboraJob: a panel job into a fresh drawing, then the preview or the direct export.
// Every step runs with errors ignored; the job's own drawing ends at its first error.
#include "component/cad.h"
#include "core/failure.h"
#include "drawing/engine.h"
#include "drawing/files/files.h"
#include "job/esporta_job.h"
#include "window/frm_cad.h"

namespace vx {

namespace {

constexpr double kJobUnitsSetting = 1000.0;
constexpr const char* kJobTextSetting = "20";
constexpr float kJobScale = 1.0f;

}  // namespace

void cad::ElaboraJob(bool Preview, const std::string& Dati, const std::string& fileSave, HostObject*,
                     TemplateStore* vSag, Environment* amb, JobOutcome* outcome) {
  DrawingDocument* document = nullptr;
  Step([&] { document = ThreadDrawingControl().ActiveDocument(); });
  Step([&] { ThreadDrawingControl().Reset(); });
  Step([&] {
    if (DrawingDocument* active = ThreadDrawingControl().ActiveDocument()) active->RemoveAll();
  });
  Step([&] { Init(fileSave, kJobScale); });
  Step([&] { Need(document).SetNumericSetting(kJobUnitsSetting); });
  Step([&] { Need(document).SetTextSetting(kJobTextSetting); });

  auto job = std::make_unique<job::EsportaJob>();
  Step([&] { job->Init(amb, vSag, this); });
  // The job's drawing: an error inside it ends it where it happens; what was drawn stays.
  try {
    job->xDisegnaPannello(Dati);
  } catch (const CadError& e) {
    if (outcome) outcome->stopped = e.what();
  }

  if (Preview) {
    std::string name = fileSave;
    Step([&] { Save(name); });
  } else {
    if (outcome) {
      outcome->saved = false;
      outcome->message = fileSave + ": the drawing could not be saved";
    }
    Step([&] {
      DrawingDocument& active = Need(ThreadDrawingControl().ActiveDocument());
      auto* engine = dynamic_cast<drawing::EngineDocument*>(&active);
      if (outcome && outcome->keep_drawing && engine) {
        outcome->drawing = std::make_shared<const drawing::Document>(engine->Data());
      }
      const bool saved = active.Save(fileSave, drawing::kFormatDwg);
      if (outcome) {
        outcome->saved = saved;
        if (saved) outcome->message.clear();
        else if (engine && !engine->LastFileMessage().empty()) outcome->message = engine->LastFileMessage();
      }
    });
    Step([&] { Need(document).NewByName(); });
    Step([&] { window::UnloadThreadWindow(); });
  }
  job.reset();
}

}  // namespace vx
