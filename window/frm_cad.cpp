#include "window/frm_cad.h"

#include <limits>

#include "core/failure.h"

namespace vx::window {

namespace {

// Twips arithmetic of the layout rule, with an overflow failure outside 32 bits.
std::int32_t Twips(std::int64_t value) {
  // Callers widen one operand to 64 bits first, so the sum itself cannot wrap before this range
  // test.
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
    Fail(kOverflow);
  return static_cast<std::int32_t>(value);
}

// The window's font: only its size is ever read.
class WindowFont final : public FontObject {
 public:
  explicit WindowFont(double points) : points_(points) {}
  double Size() override { return points_; }

 private:
  double points_;
};

thread_local std::unique_ptr<FrmCad> thread_window;
// The thread's window while it is loaded: every step of every drawing call asks for it, and a
// plain pointer is one load (the owner above needs a thread exit hook to reach).
thread_local FrmCad* loaded_window = nullptr;

}  // namespace

FrmCad::FrmCad(std::unique_ptr<Toolkit> toolkit)
    : toolkit_(std::move(toolkit)), vdSt_(std::make_unique<drawing::EngineControl>()) {
  if (!toolkit_) Fail(kNoObject);
}

FrmCad::~FrmCad() {
  if (loaded_window == this) loaded_window = nullptr;
}

void FrmCad::Load() { toolkit_->Create(look_, *this); }

void FrmCad::Unload() {
  if (unloaded_) return;
  toolkit_->Unload();
}

void FrmCad::Form_Load() {
  Step([&] {
    toolkit_->MoveWindow(TwipsRect{0, 0, toolkit_->ScreenWidth(),
                                   Twips(std::int64_t{toolkit_->ScreenHeight()} - kScreenHeightReserve)});
  });
  Step([&] { Resize(); });
}

void FrmCad::Resize() {
  Step([&] {
    // The left edge and height are kept and only the width follows the window: left 1020 in an
    // inner width of 9000 gives 7980.
    const TwipsRect text1 = toolkit_->ControlRect(Control::Text1);
    toolkit_->MoveControl(Control::Text1,
                          TwipsRect{text1.left, 0, Twips(std::int64_t{toolkit_->InnerWidth()} - text1.left),
                                    text1.height});
  });
  Step([&] {
    const std::int32_t top = toolkit_->ControlRect(Control::Text1).height;
    toolkit_->MoveControl(Control::vdSt,
                          TwipsRect{0, top, toolkit_->InnerWidth(),
                                    Twips(std::int64_t{toolkit_->InnerHeight()} - top)});
  });
}

std::string FrmCad::Attiva(const std::string& file) {
  toolkit_->SetNameText(file);
  vdSt().Zoom("A", "", "");
  toolkit_->InvalidateDrawing();
  toolkit_->ShowModal();
  // Read after the modal call returns, so edits made during the preview are included; a close by
  // the user keeps the name box alive for this.
  return toolkit_->NameText();
}

std::string DrawingFileName(const std::string& typed) {
  // The last path component starts after the last separator; either slash counts.
  const std::size_t separator = typed.find_last_of("\\/");
  const std::size_t component = separator == std::string::npos ? 0 : separator + 1;
  // A dot before the last component belongs to a folder: in C:\rev.2\panel the dot is at 6 and the
  // component starts at 9, so nothing is cut.
  const std::size_t dot = typed.find_last_of('.');
  std::string stem = (dot != std::string::npos && dot >= component) ? typed.substr(0, dot) : typed;
  return stem + kDrawingExtension;
}

std::string FrmCad::GetFileName() { return DrawingFileName(toolkit_->NameText()); }

std::shared_ptr<FontObject> FrmCad::Font() {
  if (!font_) font_ = std::make_shared<WindowFont>(toolkit_->DefaultFontPoints());
  return font_;
}

void FrmCad::gLoad_Click() {
  std::string name;
  Step([&] { name = GetFileName(); });
  Step([&] {
    Need(vdSt().ActiveDocument()).Open(name, 0, 0);
    toolkit_->InvalidateDrawing();
  });
  Step([&] {
    vdSt().Zoom("A", "", "");
    toolkit_->InvalidateDrawing();
  });
}

void FrmCad::gSave_Click() {
  std::string name;
  bool saved = false;
  Step([&] { name = GetFileName(); });
  std::vector<std::string> left_out;
  Step([&] {
    DrawingDocument& doc = Need(vdSt().ActiveDocument());
    saved = doc.Save(name, kSaveFormatDwg);
    if (saved) left_out = doc.SaveWarnings();
  });
  Step([&] {
    // A save that could not hold everything says what it left out below the usual answer.
    std::string message = saved ? std::string(kSavedMessage) : kSaveErrorMessage + name;
    for (const std::string& w : left_out) message += "\n" + w;
    toolkit_->MessageBox(message);
  });
}

void FrmCad::Form_QueryUnload(bool& cancel, CloseReason reason) {
  if (reason == CloseReason::User) {
    // The user's close only hides the preview: the window and the drawing survive.
    Step([&] { toolkit_->Hide(); });
    cancel = true;
    return;
  }
  if (!cancel) {
    unloaded_ = true;
    if (loaded_window == this) loaded_window = nullptr;
  }
}

void FrmCad::MenuClicked(MenuCommand command) {
  if (command == MenuCommand::Save) gSave_Click();
  else gLoad_Click();
}

FrmCad& ThreadWindow() {
  if (loaded_window) return *loaded_window;
  if (thread_window && thread_window->Unloaded()) thread_window.reset();
  if (!thread_window) {
    auto created = std::make_unique<FrmCad>(MakeToolkit());
    created->Load();
    thread_window = std::move(created);
  }
  if (!thread_window->Unloaded()) loaded_window = thread_window.get();
  return *thread_window;
}

bool ThreadWindowExists() { return thread_window && !thread_window->Unloaded(); }

void UnloadThreadWindow() {
  if (!thread_window) return;
  // Emptying the slot first makes ThreadWindowExists false while the unload runs; the local owner
  // destroys the window on return.
  std::unique_ptr<FrmCad> window = std::move(thread_window);
  window->Unload();
}

}  // namespace vx::window
