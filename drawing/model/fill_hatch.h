#pragma once
// The hatch a filled entity draws: a filled arc's sector (or disc), a filled rectangle's
// outline, a filled polyline's polygon, each with the pattern of the entity's fill code and a
// seed point inside it. Both file writers write this hatch, so that a DWG and a DXF of one
// drawing hold the same one.
#include <optional>

#include "drawing/model/document.h"

namespace vx::drawing {

// None when the entity is not filled, is of a kind that has no fill, or its fill covers no
// area (an arc without radius, a rectangle without width or height, a polygon along a line):
// CAD programs make no hatch of such a boundary and strict readers refuse one; the outline
// stays.
std::optional<HatchGeom> FillHatchOf(const Document& doc, const Entity& e);

// An arc or a circle of radius 0 draws one point. CAD programs never write such an ARC or
// CIRCLE (strict readers refuse it or make a unit circle of it), so the writers write a POINT
// at its centre.
bool ArcIsPoint(const ArcGeom& arc);
bool CircleIsPoint(const CircleGeom& circle);

}  // namespace vx::drawing
