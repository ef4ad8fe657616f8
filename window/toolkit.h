#pragma once
// What the export window asks of a window toolkit. FrmCad (frm_cad.h) holds the window's
// logic; a toolkit realises one top-level window with a menu bar, a label, a single-line text
// box and the hosted drawing view, and calls the window's handlers back (WindowEvents).
// Positions and sizes are in twips (1/1440 inch).
#include <cstdint>
#include <memory>
#include <string>

namespace vx::window {

struct TwipsRect {
  std::int32_t left = 0, top = 0, width = 0, height = 0;
  friend bool operator==(const TwipsRect&, const TwipsRect&) = default;
};

enum class Control { Text1, Label1, vdSt };

// Why the window is about to close.
enum class CloseReason {
  User,         // the close button or the system menu
  Code,         // the component's own code unloads it
  Windows,      // the session ends
  TaskManager,  // another program closes it
  Owner,        // the thread or owner window ends
};

enum class MenuCommand { Save, Load };

// The window's handlers, called by the toolkit on the window's thread.
class WindowEvents {
 public:
  virtual ~WindowEvents() = default;
  virtual void Form_Load() = 0;
  virtual void Form_Resize() = 0;
  // Set cancel to true to keep the window.
  virtual void Form_QueryUnload(bool& cancel, CloseReason reason) = 0;
  virtual void MenuClicked(MenuCommand command) = 0;
};

// The stored look of the window, as the toolkit must create it.
struct WindowLook {
  std::string caption = "Export DWG File";
  std::int32_t inner_width = 8175, inner_height = 5085;
  std::int32_t background = 0xFFC0C0;  // RGB(192, 192, 255), red in the low byte
  std::string menu_save = "&Save", menu_load = "&Load";
  TwipsRect text1{1020, 60, 2085, 345};
  std::string text1_text = "Text1";
  std::int32_t text1_background = 0x80FFFF;  // RGB(255, 255, 128)
  std::string text1_font = "Segoe UI";
  double text1_font_points = 9;
  TwipsRect label1{60, 90, 945, 315};
  std::string label1_caption = "Name";
  std::int32_t label1_background = 0xFFC0C0;
};

class Toolkit {
 public:
  virtual ~Toolkit() = default;

  // Creates the window hidden with the stored look and calls events.Form_Load().
  virtual void Create(const WindowLook& look, WindowEvents& events) = 0;
  // Unloads it: asks Form_QueryUnload with reason Code and destroys the window unless cancelled.
  virtual void Unload() = 0;

  virtual std::int32_t ScreenWidth() = 0;   // twips
  virtual std::int32_t ScreenHeight() = 0;  // twips
  virtual void MoveWindow(const TwipsRect& outer) = 0;
  virtual std::int32_t InnerWidth() = 0;
  virtual std::int32_t InnerHeight() = 0;
  virtual TwipsRect ControlRect(Control c) = 0;
  virtual void MoveControl(Control c, const TwipsRect& r) = 0;

  virtual std::string NameText() = 0;  // Text1's text
  virtual void SetNameText(const std::string& text) = 0;

  // Shows the window modally; returns when the window is hidden again.
  virtual void ShowModal() = 0;
  virtual void Hide() = 0;
  // A message box with only an OK button, no icon and the component's default caption.
  virtual void MessageBox(const std::string& text) = 0;
  // The drawing was changed or zoomed: repaint the drawing view.
  virtual void InvalidateDrawing() = 0;
  // The window's default font size in points.
  virtual double DefaultFontPoints() = 0;
};

// The toolkit every new window of this process uses; the default plays a headless user.
using ToolkitFactory = std::unique_ptr<Toolkit> (*)();
void SetToolkitFactory(ToolkitFactory factory);
std::unique_ptr<Toolkit> MakeToolkit();

}  // namespace vx::window
