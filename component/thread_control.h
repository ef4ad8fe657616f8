#pragma once
// The drawing control that the calling thread's drawing calls reach. Normally it is the
// control vdSt of the thread's export window (ThreadDrawingControl in cad.h); a test or a
// tool may put another control in front of it for the calling thread, for instance one that
// records the calls or fails chosen operations.
#include "platform/drawing_control.h"

namespace vx {

// Makes ThreadDrawingControl() answer `control` on the calling thread; nullptr restores the
// window's own control. The caller keeps `control` alive while it is set.
void SetThreadDrawingControl(DrawingControl* control);

}  // namespace vx
