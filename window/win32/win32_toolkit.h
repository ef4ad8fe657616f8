#pragma once
// The export window as a real Win32 window: a top-level frame with the menu bar, the label,
// the name box and the drawing view, realising the Toolkit interface for FrmCad.
#include <windows.h>
// The toolkit's MessageBox member is no Windows macro here.
#undef MessageBox

#include <memory>

#include "window/toolkit.h"

namespace vx::win32 {

// Makes every new export window of this process a Win32 window. `module` is the module the
// window classes are registered for (the DLL); UninstallToolkit unregisters them again.
void InstallToolkit(HINSTANCE module);
void UninstallToolkit();

// How many export windows of this process exist. Their window procedures live in this
// module, so it must stay loaded while any exists.
long LiveWindowCount();

// The caption of the component's message boxes.
inline constexpr const wchar_t* kMessageCaption = L"Vextrane";

// Command ids of the two menu commands (a driver program may send them as WM_COMMAND).
inline constexpr UINT kCommandSave = 101;
inline constexpr UINT kCommandLoad = 102;

}  // namespace vx::win32
