/*
 * Fixes the text under which each kind of geometry is reported and tells which entities count as
 * composite. The texts are constants of static lifetime, so the view KindText returns stays valid
 * after the entity is gone.
 */
#pragma once
// Kind texts of the entities, as the "Type" read by name reports them.
#include <string_view>

#include "drawing/model/entity.h"

namespace vx::drawing {

inline constexpr std::string_view kKindLine = "VDLINE";
inline constexpr std::string_view kKindArc = "VDARC";
inline constexpr std::string_view kKindCircle = "VDCIRCLE";
inline constexpr std::string_view kKindEllipse = "VDELLIPSE";
inline constexpr std::string_view kKindRectangle = "VDRECT";
inline constexpr std::string_view kKindPolyline = "VDPOLYLINE";
inline constexpr std::string_view kKindBulgePolyline = "VDBULGEPOLYLINE";  // composite
inline constexpr std::string_view kKindText = "VDTEXT";
inline constexpr std::string_view kKindPoint = "VDPOINT";
inline constexpr std::string_view kKindInsert = "VDINSERT";  // composite
inline constexpr std::string_view kKindPolyface = "VDPOLYFACE";
inline constexpr std::string_view kKindSolid = "VDSOLID";
inline constexpr std::string_view kKindTrace = "VDTRACE";
inline constexpr std::string_view kKindHatch = "VDHATCH";
inline constexpr std::string_view kKindOther = "VDOTHER";

std::string_view KindText(const Entity& e);
// True for inserts and for polylines whose bulged flag is set, the kinds reported as kKindInsert
// and kKindBulgePolyline.
bool IsComposite(const Entity& e);

}  // namespace vx::drawing
