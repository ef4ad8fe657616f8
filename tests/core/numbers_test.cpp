/*
 * Covers the checked arithmetic and the ways a failure is contained. Conversions and Divide throw
 * CadError rather than return an unusable value, whereas StoreChecked stores first and throws
 * afterwards. Step, Trap and HoldsUnlessFailing then turn such an error into a plain answer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/error.h"
#include "core/failure.h"
#include "core/numbers.h"

namespace vx {
namespace {

TEST(RoundToInt32, HalvesGoToTheEvenNeighbour) {
  struct Case { double in; std::int32_t out; };
  for (Case c : {Case{6.5, 6}, {7.5, 8}, {-6.5, -6}, {-7.5, -8}, {0.5, 0}, {1.5, 2}, {2.4999, 2},
                 {-0.5, 0}, {2147483647.0, 2147483647}, {-2147483648.0, -2147483647 - 1}}) {
    EXPECT_EQ(RoundToInt32(c.in), c.out) << c.in;
  }
}

TEST(RoundToInt32, OutOfRangeAndNonFiniteFail) {
  // 2147483647.5 lies halfway and rounds to the even 2147483648, one above the largest value, so
  // it fails.
  for (double v : {2147483647.5, 2147483648.0, -2147483649.0, std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_THROW(RoundToInt32(v), CadError) << v;
  }
  // The range is tested after rounding: this half goes down to an even value that fits, 32767.6
  // becomes 32768 and fails, and -32768.4 becomes -32768 and passes.
  EXPECT_EQ(RoundToInt32(2147483646.5), 2147483646);
  EXPECT_THROW(RoundToInt16(32767.6), CadError);
  EXPECT_EQ(RoundToInt16(-32768.4), -32768);
}

TEST(ToFloat32, NearestFloatAndOverflow) {
  EXPECT_EQ(ToFloat32(0.1), 0.1f);
  EXPECT_THROW(ToFloat32(1e39), CadError);
  EXPECT_THROW(ToFloat32(std::numeric_limits<double>::infinity()), CadError);
  EXPECT_EQ(ToFloat32(3.4028234663852886e38), std::numeric_limits<float>::max());
}

TEST(Divide, ZeroDivisorAndOverflowFail) {
  EXPECT_EQ(Divide(10, 4), 2.5);
  EXPECT_THROW(Divide(1, 0), CadError);
  EXPECT_THROW(Divide(0, 0), CadError);
  EXPECT_THROW(Divide(1e308, 1e-308), CadError);
}

TEST(StoreChecked, StoresTheValueBeforeFailing) {
  double d = 1;
  // The target must hold the infinity although the call throws, so code that ignores the error
  // goes on with that value and not with the old 1.
  EXPECT_THROW(StoreChecked(d, RawQuotient(5, 0)), CadError);
  EXPECT_TRUE(std::isinf(d));
  float f = 1;
  EXPECT_THROW(StoreChecked(f, RawQuotient(0, 0)), CadError);
  EXPECT_TRUE(std::isnan(f));
  EXPECT_THROW(StoreChecked(f, 1e39), CadError);  // finite double, infinite float
  EXPECT_TRUE(std::isinf(f));
}

TEST(FailureStyles, StepSwallowsTrapReportsHoldsOnFailure) {
  int done = 0;
  EXPECT_FALSE(Step([&] { Fail("x"); }));
  EXPECT_TRUE(Step([&] { ++done; }));
  EXPECT_EQ(done, 1);
  // Only the first increment runs, taking done from 1 to 2; the one after Fail is never reached.
  EXPECT_FALSE(Trap([&] { ++done; Fail("stop"); ++done; }));
  EXPECT_EQ(done, 2);
  // A condition that fails counts as true, so the guarded branch is taken.
  EXPECT_TRUE(HoldsUnlessFailing([] () -> bool { Fail("bad test"); }));
  EXPECT_FALSE(HoldsUnlessFailing([] { return false; }));
}

}  // namespace
}  // namespace vx
