/*
 * Translates between $INSUNITS codes and drawing units per metre by scanning one constant table,
 * which also tells metric units from the others. Code 0 has no row there, so the last return of
 * each function is its answer for unitless and unknown codes.
 */
#include "drawing/dxf/insunits.h"

#include <array>
#include <cmath>

namespace vx::drawing::dxf {

namespace {

struct UnitDef {
  std::int32_t code;
  double units_per_metre;
  bool metric;
};

constexpr double kInchesPerMetre = 1 / 0.0254;
constexpr double kMetresPerLightYear = 9.4607304725808e15;
constexpr double kMetresPerParsec = 3.0856775814913673e16;
constexpr double kMetresPerAu = 1.495978707e11;

constexpr std::array<UnitDef, 20> kUnits{{
    {1, kInchesPerMetre, false},
    {2, kInchesPerMetre / 12, false},
    {3, kInchesPerMetre / 63360, false},
    {4, 1e3, true},
    {5, 1e2, true},
    {6, 1, true},
    {7, 1e-3, true},
    {8, kInchesPerMetre * 1e6, false},
    {9, kInchesPerMetre * 1e3, false},
    {10, kInchesPerMetre / 36, false},
    {11, 1e10, true},
    {12, 1e9, true},
    {13, 1e6, true},
    {14, 1e1, true},
    {15, 1e-1, true},
    {16, 1e-2, true},
    {17, 1e-9, true},
    {18, 1 / kMetresPerAu, true},
    {19, 1 / kMetresPerLightYear, true},
    {20, 1 / kMetresPerParsec, true},
}};

// Relative to the table entry: for code 4, at 1000 units per metre, it allows a difference of
// 1e-6. An absolute 1e-9 would make 1e-12 match code 17.
constexpr double kUnitTolerance = 1e-9;

}  // namespace

std::int32_t InsUnitsOf(double units_per_metre) {
  // Written as a negated comparison so that NaN is caught too, along with zero and negative
  // values.
  if (!(units_per_metre > 0) || !std::isfinite(units_per_metre)) return 0;
  for (const UnitDef& u : kUnits) {
    if (std::fabs(units_per_metre - u.units_per_metre) <= kUnitTolerance * u.units_per_metre) return u.code;
  }
  return 0;
}

double UnitsPerMetreOf(std::int32_t insunits) {
  for (const UnitDef& u : kUnits) {
    if (u.code == insunits) return u.units_per_metre;
  }
  return 0;
}

bool IsMetricUnit(std::int32_t insunits) {
  for (const UnitDef& u : kUnits) {
    if (u.code == insunits) return u.metric;
  }
  // Code 0 and unknown codes count as metric.
  return true;
}

}  // namespace vx::drawing::dxf
