/*
 * Picks the calling thread's drawing control: the thread-local override if one is set, else the
 * export window's.
 */
#include "component/thread_control.h"

#include "component/cad.h"
#include "window/frm_cad.h"

namespace vx {

namespace {
thread_local DrawingControl* thread_control_override = nullptr;
}

void SetThreadDrawingControl(DrawingControl* control) { thread_control_override = control; }

DrawingControl& ThreadDrawingControl() {
  // Tested first, so an override avoids the call to ThreadWindow().
  if (thread_control_override) return *thread_control_override;
  return window::ThreadWindow().vdSt();
}

}  // namespace vx
