/*
 * Holds the process-wide toolkit factory in an atomic, so threads can set and read it without a
 * lock; a null factory selects the headless toolkit.
 */
#include "window/toolkit.h"

#include <atomic>

#include "window/headless/scripted_user.h"

namespace vx::window {

namespace {
std::atomic<ToolkitFactory> toolkit_factory{nullptr};
}

void SetToolkitFactory(ToolkitFactory factory) { toolkit_factory.store(factory); }

std::unique_ptr<Toolkit> MakeToolkit() {
  const ToolkitFactory factory = toolkit_factory.load();
  return factory ? factory() : headless::MakeHeadlessToolkit();
}

}  // namespace vx::window
