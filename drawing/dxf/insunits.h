#pragma once
// The drawing unit as CAD files name it ($INSUNITS) and as the document keeps it (drawing
// units per metre, 0 = unitless).
#include <cstdint>

namespace vx::drawing::dxf {

// The $INSUNITS code of a number of units per metre; 0 (unitless) when no unit matches
// within a relative 1e-9.
std::int32_t InsUnitsOf(double units_per_metre);

// Units per metre of an $INSUNITS code; 0 for unitless and unknown codes.
double UnitsPerMetreOf(std::int32_t insunits);

// Whether the unit is metric ($MEASUREMENT 1) rather than imperial.
bool IsMetricUnit(std::int32_t insunits);

}  // namespace vx::drawing::dxf
