// Init, Save and Termina: the life cycle of the thread's shared drawing document.
#include <array>

#include "component/cad.h"
#include "core/color.h"
#include "core/failure.h"
#include "window/frm_cad.h"

namespace vx {

namespace {

// The classic 16-colour set in its usual numbering (0 black ... 15 white). Init writes it
// to palette entries 1 to 16 in reverse order: entry 1 white, entry 16 black.
constexpr std::array<std::int32_t, 16> kClassicColors{
    MakeRgb(0, 0, 0),       MakeRgb(0, 0, 128),     MakeRgb(0, 128, 0),     MakeRgb(0, 128, 128),
    MakeRgb(128, 0, 0),     MakeRgb(128, 0, 128),   MakeRgb(128, 128, 0),   MakeRgb(192, 192, 192),
    MakeRgb(128, 128, 128), MakeRgb(0, 0, 255),     MakeRgb(0, 255, 0),     MakeRgb(0, 255, 255),
    MakeRgb(255, 0, 0),     MakeRgb(255, 0, 255),   MakeRgb(255, 255, 0),   MakeRgb(255, 255, 255)};

}  // namespace

bool cad::Init(const std::string& /*filename: accepted, not used*/, float Fattore) {
  if (Initialized) {
    ScaleFactor = Fattore;
    return true;
  }
  return Trap([&] {
    ThreadDrawingControl().Reset();
    if (DrawingDocument* doc = ThreadDrawingControl().ActiveDocument()) doc->RemoveAll();
    for (int i = 0; i <= 15; ++i) {
      std::int16_t red = 0, green = 0, blue = 0;
      SplitRgb(kClassicColors[static_cast<std::size_t>(15 - i)], red, green, blue);
      ThreadDrawingControl().SetPaletteEntry(red, green, blue, static_cast<std::int16_t>(i + 1));
    }
    Initialized = true;
    ScaleFactor = Fattore;
  });
}

// No error trap: a window that cannot be created or shown fails the call towards the host.
bool cad::Save(std::string& filename) {
  window::FrmCad& window = window::ThreadWindow();
  window.Attiva(filename);  // the name left in the box is not used
  return true;
}

bool cad::Save(const std::string& filename) {
  std::string name = filename;
  return Save(name);
}

bool cad::SetDwgVersion(const std::string& year) {
  return Need(ThreadDrawingControl().ActiveDocument()).SetSaveVersion(year);
}

void cad::Termina() {
  Step([&] { Initialized = false; });
  Step([&] { window::ThreadWindow(); });
  Step([&] { Need(ThreadDrawingControl().ActiveDocument()).EndDrawing(); });
}

}  // namespace vx
