#pragma once
// The protocol every drawing call shares: the active document fetched anew for each step,
// and layer resolution before and after the entity is made. Each function here is one or
// more steps that run with errors ignored (core/failure.h).
#include <optional>
#include <string>

#include "platform/drawing_control.h"

namespace vx::primitives {

// Fill pattern code of a solid fill in the fill colour.
inline constexpr std::int32_t kSolidFill = 1;

// A vertex list of `count` entries, all unset. A negative count is out of range, and a list
// too large for memory is the component's out-of-memory failure rather than a crash.
VertexList MakeVertexList(std::int64_t count);

// The active document of the thread's drawing control; fails when there is none.
DrawingDocument& ActiveDocument();

// The active document for an operation on an entity: fails first, without touching the
// document, when the entity was never made.
DrawingDocument& DocumentFor(const std::optional<EntityId>& entity);

// Layer resolution, steps 1 and 2: the layer named `current_layer`, added when none has the
// name and the name is not empty. No layer when both steps give none (or fail).
std::optional<LayerId> ResolveLayer(const std::string& current_layer);

// Layer resolution, step 4: when a layer was resolved, put the entity on the layer of that
// layer's name. One step; fails quietly when the entity was never made.
void PutOnLayer(const std::optional<EntityId>& entity, const std::optional<LayerId>& layer);

}  // namespace vx::primitives
