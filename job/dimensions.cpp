// The dimension entries (QX, QY), filed for the dimension marks at the end of the job, and
// texts (TX). Each numbered item is a unit of its own.
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "component/cad.h"
#include "core/failure.h"
#include "core/number_text.h"
#include "core/numbers.h"
#include "job/esporta_job.h"

namespace vx::job {

namespace {

constexpr int kXKeyDigits = 8;
constexpr int kYKeyDigits = 7;
constexpr std::int32_t kListGrowth = 50;
constexpr double kKeyScale = 100;
constexpr double kTextSize = 24;
constexpr std::int32_t kTextColor = 0xFFFFFF;  // passed as it is, not as a job colour code

// The decimal digits of a whole number of at least kLargestExactKey: the 15 significant digits
// the number writing rule gives it, followed by zeros up to its full length (1e19 is
// "10000000000000000000"), the same on every machine.
constexpr double kLargestExactKey = 1e18;
constexpr int kKeySignificantDigits = 15;

std::string LargeWholeDigits(double magnitude) {
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific,
                                          kKeySignificantDigits - 1);
  if (error != std::errc{}) Fail(kOverflow);
  const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));  // "d.dddde+XX"
  const std::size_t e = text.find('e');
  int exponent = 0;
  std::from_chars(text.data() + e + 2, text.data() + text.size(), exponent);  // never negative here
  std::string digits(1, text[0]);
  digits.append(text.substr(2, e - 2));
  digits.resize(static_cast<std::size_t>(exponent) + 1, '0');
  return digits;
}

// A whole number, rounded with halves away from zero, written with at least `digits` digits
// and a "-" before the zeros of a negative value. A value with more digits than that is
// written in full, however many (from 1e18 on with its 15 significant digits and zeros).
std::string ZeroPadded(double value, int digits) {
  const double rounded = std::round(value);
  if (!std::isfinite(rounded)) Fail(kOverflow);
  const double magnitude = std::fabs(rounded);
  std::string whole = magnitude < kLargestExactKey ? std::to_string(static_cast<long long>(magnitude))
                                                   : LargeWholeDigits(magnitude);
  if (whole.size() < static_cast<std::size_t>(digits)) whole.insert(0, static_cast<std::size_t>(digits) - whole.size(), '0');
  return rounded < 0 ? "-" + whole : whole;
}

// Extends a dimension list when the count has passed its last index.
void Grow(TextList& list, std::int32_t count) {
  if (count > LastIndex(list)) list.resize(static_cast<std::size_t>(count) + kListGrowth + 1);
}

std::string& EntryAt(TextList& list, std::int32_t i) {
  if (i < 0 || i > LastIndex(list)) Fail(kOutOfRange);
  return list[static_cast<std::size_t>(i)];
}

}  // namespace

void EsportaJob::AddXDimension(OperationRecord& r) {
  if (!HoldsUnlessFailing([&] { return Evaluate(r.Field(2)) != 0; })) return;
  Step([&] { ++QxCount; });
  Step([&] { Grow(QxList, QxCount); });
  Step([&] {
    // The hundredfold x goes through its 15-digit number text, as stored jobs were keyed.
    const double hundredfold = Evaluate(r.Field(2)) * kKeyScale;
    const std::string key = ZeroPadded(Evaluate(Trimmed(WriteNumber(CheckFinite(hundredfold)))), kXKeyDigits);
    EntryAt(QxList, QxCount) =
        key + ";" + WriteNumber(static_cast<double>(r.face)) + ";" + WriteNumber(Evaluate(r.Field(3)));
  });
}

void EsportaJob::AddYDimension(OperationRecord& r) {
  if (r.face != 1 && r.face != 2) return;
  Step([&] { ++QyCount; });
  Step([&] { Grow(QyList, QyCount); });
  Step([&] {
    const std::string key = ZeroPadded(Evaluate(r.Field(3)) * kKeyScale, kYKeyDigits);
    EntryAt(QyList, QyCount) =
        WriteNumber(static_cast<double>(r.face)) + ";" + key + ";" + WriteNumber(Evaluate(r.Field(2)));
  });
}

void EsportaJob::DrawText(OperationRecord& r) {
  const PointRec& p0 = Points[0];
  Step([&] { Owner().DrawString2(r.Field(2), p0.X, p0.Y, kTextSize, 0, kTextColor); });
}

}  // namespace vx::job
