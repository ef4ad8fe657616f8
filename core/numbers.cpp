/*
 * Narrows, divides and stores numbers, raising a CadError through Fail when a result is not finite
 * or does not fit. The two rounding conversions share one half-to-even helper. Most functions
 * check before they hand a value on, but StoreChecked writes its target first.
 */
#include "core/numbers.h"

#include <cfenv>
#include <cmath>
#include <limits>

#include "core/error.h"

namespace vx {

namespace {

double RoundHalfEven(double value) {
  // nearbyint rounds with the current rounding mode, which is to-nearest-even by default;
  // compute it explicitly so that a changed mode in a host cannot change the rule.
  double floor_value = std::floor(value);
  double diff = value - floor_value;
  if (diff > 0.5) return floor_value + 1.0;
  if (diff < 0.5) return floor_value;
  // Only an exact half gets here: 2.5 has the even floor 2 and stays 2, while -2.5 has the odd
  // floor -3 and becomes -2.
  return std::fmod(floor_value, 2.0) == 0.0 ? floor_value : floor_value + 1.0;
}

}  // namespace

std::int32_t RoundToInt32(double value) {
  if (!std::isfinite(value)) Fail(kOverflow);
  double rounded = RoundHalfEven(value);
  if (rounded < -2147483648.0 || rounded > 2147483647.0) Fail(kOverflow);
  return static_cast<std::int32_t>(rounded);
}

std::int16_t RoundToInt16(double value) {
  if (!std::isfinite(value)) Fail(kOverflow);
  double rounded = RoundHalfEven(value);
  // The range is tested after rounding, so 32767.4 passes as 32767 but 32767.5 rounds to 32768 and
  // fails.
  if (rounded < -32768.0 || rounded > 32767.0) Fail(kOverflow);
  return static_cast<std::int16_t>(rounded);
}

std::int16_t ToInt16(std::int32_t value) {
  if (value < -32768 || value > 32767) Fail(kOverflow);
  return static_cast<std::int16_t>(value);
}

float ToFloat32(double value) {
  if (!std::isfinite(value)) Fail(kOverflow);
  float f = static_cast<float>(value);
  if (!std::isfinite(f)) Fail(kOverflow);
  return f;
}

double CheckFinite(double value) {
  if (!std::isfinite(value)) Fail(kOverflow);
  return value;
}

double Divide(double a, double b) {
  // A zero divisor is caught before dividing; a NaN numerator counts as overflow, like 0 / 0.
  if (b == 0.0) Fail(a == 0.0 || std::isnan(a) ? kOverflow : kDivisionByZero);
  return CheckFinite(a / b);
}

void StoreChecked(double& target, double value) {
  target = value;
  CheckFinite(value);
}

void StoreChecked(float& target, double value) {
  target = static_cast<float>(value);
  if (!std::isfinite(target)) Fail(kOverflow);
}

}  // namespace vx
