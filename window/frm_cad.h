#pragma once
// FrmCad, the export window "Export DWG File": it holds the drawing control vdSt (and with
// it the drawing), lays out its name box and drawing view, and runs the modal preview with
// its two menu commands. The window itself is realised by a Toolkit (toolkit.h).
//
// There is one window per thread, created and loaded hidden on first access and re-created
// on the next access after it was unloaded.
#include <memory>
#include <string>

#include "drawing/engine.h"
#include "platform/host.h"
#include "window/toolkit.h"

namespace vx::window {

// Format code of the DWG file the Save command writes.
inline constexpr int kSaveFormatDwg = 5;
// Form_Load leaves this much of the screen height free (twips).
inline constexpr std::int32_t kScreenHeightReserve = 200;
// The extension GetFileName gives every name.
inline constexpr const char* kDrawingExtension = ".DWG";
// The two messages of the Save command.
inline constexpr const char* kSavedMessage = "OK";
inline constexpr const char* kSaveErrorMessage = "ERROR SAVING: ";

class FrmCad final : public WindowEvents {
 public:
  explicit FrmCad(std::unique_ptr<Toolkit> toolkit);
  ~FrmCad() override;
  FrmCad(const FrmCad&) = delete;
  FrmCad& operator=(const FrmCad&) = delete;

  // Creates the window hidden; the toolkit then calls Form_Load.
  void Load();
  // Unloads it from the component's code (close reason Code).
  void Unload();
  // True once the window has been unloaded (by the code or by the system): it is then
  // discarded and the next access creates a new one.
  bool Unloaded() const { return unloaded_; }

  // Shows the window modally with `file` in the name box; returns the name box's text once
  // the user has closed the preview. No error trap.
  std::string Attiva(const std::string& file);
  // The layout rule: the name box along the top edge, the drawing view below it.
  void Resize();
  // The file name derived from the name box: the extension of the last path component
  // replaced by ".DWG". No error trap.
  std::string GetFileName();
  // The drawing control (and through it the drawing).
  drawing::EngineControl& vdSt() { return *vdSt_; }
  // The window's own font (the same object on every call).
  std::shared_ptr<FontObject> Font();

  void gSave_Click();
  void gLoad_Click();

  // Event handlers, called by the toolkit.
  void Form_Load() override;
  void Form_Resize() override { Resize(); }
  void Form_QueryUnload(bool& cancel, CloseReason reason) override;
  void MenuClicked(MenuCommand command) override;

  Toolkit& Kit() { return *toolkit_; }
  const WindowLook& Look() const { return look_; }

 private:
  WindowLook look_;
  std::unique_ptr<Toolkit> toolkit_;
  std::unique_ptr<drawing::EngineControl> vdSt_;
  std::shared_ptr<FontObject> font_;
  bool unloaded_ = false;
};

// The calling thread's export window, created and loaded (hidden) if there is none.
FrmCad& ThreadWindow();
// Whether the calling thread has a loaded export window.
bool ThreadWindowExists();
// Unloads the calling thread's window, if any: its drawing is discarded.
void UnloadThreadWindow();

// The file name rule of GetFileName, on any text: C:\out\panel.dwg gives C:\out\panel.DWG,
// C:\rev.2\panel gives C:\rev.2\panel.DWG, an empty text gives ".DWG".
std::string DrawingFileName(const std::string& typed);

}  // namespace vx::window
