#pragma once
// Value rules shared by the whole component: integer rounding, 32-bit floats, checked
// arithmetic. Every arithmetic failure is raised from here as a CadError.
#include <cstdint>

namespace vx {

// Rounds to the nearest integer, halves to the even neighbour; out of range (or not a number)
// is an overflow failure.
std::int32_t RoundToInt32(double value);
std::int16_t RoundToInt16(double value);

// The nearest 32-bit float; a finite value beyond the float range, or an infinity, is an
// overflow failure. Not-a-number is an overflow failure too.
float ToFloat32(double value);

// Fails with an overflow when the value is an infinity or not a number.
double CheckFinite(double value);

// a / b with the failures of the component: b = 0 is a division by zero (0 / 0 an overflow),
// a quotient beyond the double range an overflow.
double Divide(double a, double b);

// Stores a real-number result first and checks it afterwards: the target receives the
// (possibly non-finite) value, then an infinity or not-a-number raises the failure.
// This is how a step that stores into a variable behaves when its arithmetic fails.
void StoreChecked(double& target, double value);
void StoreChecked(float& target, double value);

// Unchecked IEEE quotient, for callers that store before they check.
inline double RawQuotient(double a, double b) { return a / b; }

// Checked conversions to narrower integers without rounding (the value must be integral).
std::int16_t ToInt16(std::int32_t value);

}  // namespace vx
