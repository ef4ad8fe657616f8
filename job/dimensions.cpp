// The dimension entries (QX, QY), filed for the dimension marks at the end of the job, and
// texts (TX). Each numbered item is a unit of its own.
#include <cmath>
#include <cstdio>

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

// A whole number, rounded with halves away from zero, written with at least `digits` digits
// and a "-" before the zeros of a negative value.
std::string ZeroPadded(double value, int digits) {
  double rounded = std::round(value);
  if (!std::isfinite(rounded) || std::fabs(rounded) >= 1e18) Fail(kOverflow);
  char buffer[32];
  long long whole = static_cast<long long>(rounded);
  std::snprintf(buffer, sizeof buffer, "%s%0*lld", whole < 0 ? "-" : "", digits, whole < 0 ? -whole : whole);
  return buffer;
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
