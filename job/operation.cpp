// One operation record drawn on one face: its fields, colour and pen, the point table, the
// face selector and the dispatch by operation code. Every step is a unit of its own: a
// failing step is skipped, what it would assign keeps its value, and the record goes on.
#include <algorithm>

#include "core/failure.h"
#include "core/number_text.h"
#include "core/numbers.h"
#include "job/esporta_job.h"
#include "job/job_text.h"

namespace vx::job {

namespace {

constexpr std::size_t kLeastFields = 4;
constexpr std::size_t kFirstCoordinateField = 3;
constexpr std::size_t kCodeLength = 2;
constexpr std::int32_t kLowestFace = 0;
constexpr std::int32_t kHighestFace = 7;
// A contour line is drawn as this polygon record.
constexpr std::string_view kContourPrefix = "PO;0;6,";

}  // namespace

const std::string& OperationRecord::Field(std::size_t n) const {
  static const std::string kEmpty;
  return n >= 1 && n <= fields.size() ? fields[n - 1] : kEmpty;
}

const EsportaJob::DispatchRow EsportaJob::kDispatch[] = {
    {"BX", &EsportaJob::DrawBox},
    {"FO", &EsportaJob::DrawBore},
    {"BV", &EsportaJob::DrawBoxWithDiagonals},
    {"B2", &EsportaJob::DrawBoxWithDiagonal},
    {"LI", &EsportaJob::DrawSegment},
    {"LX", &EsportaJob::DrawDiagonalCross},
    {"L+", &EsportaJob::DrawUprightCross},
    {"PL", &EsportaJob::DrawPolyline},
    {"PC", &EsportaJob::DrawPolyline},
    {"PO", &EsportaJob::DrawPolygonRecord},
    {"AR", &EsportaJob::DrawArcRecord},
    {"CE", &EsportaJob::DrawCircleRecord},
    {"QX", &EsportaJob::AddXDimension},
    {"QY", &EsportaJob::AddYDimension},
    {"TX", &EsportaJob::DrawText},
};

void EsportaJob::DrawOperation(std::int32_t face, std::string_view text) {
  OperationRecord r;
  r.text = text;
  r.face = face;
  // 1 and 2: the fields, at least four.
  Step([&] { r.fields = SplitAt(text, ','); });
  if (r.fields.size() < kLeastFields) r.fields.resize(kLeastFields);
  r.code = UpperCase(std::string_view(r.fields[0]).substr(0, kCodeLength));

  // 3: colour, pen style and pen width from the ";" parts of field 2.
  const std::string& pen = r.Field(2);
  Step([&] { r.ColorCode = RoundToInt32(ReadNumber(Field(pen, ";", 1))); });
  Step([&] { r.PenStyle = RoundToInt32(ReadNumber(Field(pen, ";", 2))); });
  Step([&] { r.PenWidth = RoundToInt32(ReadNumber(Field(pen, ";", 3))); });

  // 4: the points, placed on the caller's face. A pair counts even when its stores fail.
  r.PointCount = 0;
  for (std::size_t j = kFirstCoordinateField; j + 1 <= r.fields.size(); j += 2) {
    Step([&] { PointAt(r.PointCount).X = FaceX(face, ToFloat32(Evaluate(r.Field(j)))); });
    Step([&] { PointAt(r.PointCount).Y = FaceY(face, ToFloat32(Evaluate(r.Field(j + 1)))); });
    ++r.PointCount;
  }

  // 5: a closed polyline returns to its first point.
  if (r.code == "PC") {
    Step([&] {
      PointAt(r.PointCount) = PointAt(0);
      ++r.PointCount;
    });
  }

  // 6: the face selector after the code may name another face.
  Step([&] {
    std::string_view selector = std::string_view(r.fields[0]).substr(std::min(kCodeLength, r.fields[0].size()));
    std::int32_t v = RoundToInt32(Evaluate(selector));
    if (v != 0) r.face = v;
  });

  // 7 and 8: on a face of the drawing, the operation of its code.
  if (r.face < kLowestFace || r.face > kHighestFace) return;
  for (const DispatchRow& row : kDispatch) {
    if (r.code == row.code) {
      (this->*row.draw)(r);
      return;
    }
  }
}

void EsportaJob::DrawContour(std::int32_t face, const std::string& text) {
  std::string record(text);
  std::replace(record.begin(), record.end(), ';', ',');
  DrawOperation(face, std::string(kContourPrefix) + record);
}

}  // namespace vx::job
