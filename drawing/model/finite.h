#pragma once
// Whether an entity holds only finite numbers. The readers skip an entity that does not (a
// damaged or hostile file may hold not-a-number or an infinity anywhere): no writer could save
// it and no picture could place it, so one such value would otherwise make a whole drawing
// unsavable.
#include "drawing/model/document.h"

namespace vx::drawing {

// Every coordinate, size, angle, scale and pen width of the entity, and the vertices of its
// pool ranges, is a finite number.
bool HoldsOnlyFiniteValues(const Document& doc, const Entity& e);

// The same for a point (a block's base point).
bool IsFinitePoint(const Point& p);

}  // namespace vx::drawing
