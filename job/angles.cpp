// The angle functions of the arc operations. Their constants are the decimal approximations
// of multiples of pi that stored drawings were made with, not the nearest doubles to them.
#include <cmath>

#include "core/error.h"
#include "core/numbers.h"
#include "job/esporta_job.h"

namespace vx::job {

namespace {

constexpr double kJobHalfPi = 1.570796325;
constexpr double kJobThreeHalvesPi = kJobPi / 2 + kJobPi;  // 4.7123889750000005
constexpr double kAxisTolerance = 0.0001;

}  // namespace

double EsportaJob::AngleOf(double c, double s) {
  if (std::fabs(c) < kAxisTolerance) return s > 0 ? kJobThreeHalvesPi : kJobHalfPi;
  if (std::fabs(s) >= kAxisTolerance) return acos(c);
  return c < 0 ? kJobPi : 0.0;
}

double EsportaJob::acos(double x) {
  double square = 1 - x * x;
  if (square < 0) Fail(kInvalidCall);
  return std::atan(Divide(-x, std::sqrt(square))) + 2 * std::atan(1.0);
}

}  // namespace vx::job
