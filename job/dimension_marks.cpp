// The dimension marks drawn once at the end of the job: a leader and a label to the right of
// the panel for every distinct y entry, a leader, a tick and a label in the band for every
// distinct x entry. No error handling of its own: an error ends the drawing of the job.
#include <cmath>

#include "component/cad.h"
#include "core/error.h"
#include "core/number_text.h"
#include "core/numbers.h"
#include "job/esporta_job.h"

namespace vx::job {

namespace {

constexpr std::int32_t kFirstRow = 20;
constexpr std::int32_t kYLabelStep = 120;     // a close y label moves this much further right
constexpr double kYGroupSpan = 40;            // y values this far from the group's start begin a new group
constexpr double kYLeaderLength = 80;
constexpr std::int32_t kXLabelStep = 40;      // the next x label's height in the band
constexpr double kXBandMargin = 50;
constexpr double kXTickLength = 60;
constexpr double kLabelSize = 24;
constexpr std::int32_t kLeaderColorCode = 7;  // light grey
constexpr std::int32_t kLabelColorCode = 15;  // black
constexpr double kKeyScale = 100;
constexpr std::int32_t kBandFace = 0;

float NumberOfPart(const std::string& entry, std::int32_t part, double divisor = 1) {
  return ToFloat32(ReadNumber(Field(entry, ";", part)) / divisor);
}

const std::string& EntryOf(const TextList& list, std::int32_t i) {
  if (i < 0 || i > LastIndex(list)) Fail(kOutOfRange);
  return list[static_cast<std::size_t>(i)];
}

}  // namespace

void EsportaJob::DrawYMarks() {
  SortRange(QyList, 1, QyCount);
  std::int32_t row = kFirstRow, base = 0;
  float previous_face = 0, previous_value = 0;
  cad& owner = Owner();
  for (std::int32_t i = 1; i <= QyCount; ++i) {
    const std::string& entry = EntryOf(QyList, i);
    const float f = NumberOfPart(entry, 1), y = NumberOfPart(entry, 2, kKeyScale);
    if (f == previous_face && y == previous_value) continue;
    previous_face = f;
    previous_value = y;
    const std::string label = Trimmed(WriteNumber(y));
    if (std::fabs(static_cast<double>(y) - base) >= kYGroupSpan || base == 0) {
      base = RoundToInt32(y);
      row = kFirstRow;
    } else {
      row += kYLabelStep;
    }
    const float x = NumberOfPart(entry, 3);
    const std::int32_t face = RoundToInt32(f);
    owner.DrawLine(FaceX(face, x), FaceY(face, y), FaceX(face, ToFloat32(static_cast<double>(DimX) + row + kYLeaderLength)),
                   FaceY(face, y), JobColor(kLeaderColorCode), 0, 0);
    owner.DrawString2(label, FaceX(face, ToFloat32(static_cast<double>(DimX) + row)), FaceY(face, y),
                      kLabelSize, 0.0, JobColor(kLabelColorCode));
  }
}

void EsportaJob::DrawXMarks() {
  SortRange(QxList, 1, QxCount);
  std::int32_t row = kFirstRow;
  float previous_value = 0, previous_face = 0;
  cad& owner = Owner();
  for (std::int32_t i = 1; i <= QxCount; ++i) {
    const std::string& entry = EntryOf(QxList, i);
    const float x = NumberOfPart(entry, 1, kKeyScale), f = NumberOfPart(entry, 2);
    if (x == previous_value && f == previous_face) continue;
    previous_value = x;
    previous_face = f;
    const std::string label = Trimmed(WriteNumber(x));
    const float y = NumberOfPart(entry, 3);
    const std::int32_t face = RoundToInt32(f);
    const float band_y = FaceY(kBandFace, static_cast<float>(row));
    owner.DrawLine(FaceX(face, x), FaceY(face, y), FaceX(face, x), band_y, JobColor(kLeaderColorCode), 0, 0);
    owner.DrawLine(FaceX(face, x), band_y, FaceX(face, ToFloat32(x + kXTickLength)), band_y,
                   JobColor(kLeaderColorCode), 0, 0);
    owner.DrawString2(label, FaceX(face, x), band_y, kLabelSize, 0.0, JobColor(kLabelColorCode));
    row += kXLabelStep;
    if (BandHeight - kXBandMargin < row) row = kFirstRow;
  }
}

}  // namespace vx::job
