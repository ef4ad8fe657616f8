#pragma once
// The job object: all state of one panel job, and the operations that read the job text,
// lay out the six faces of the panel and draw every operation record through the calling
// cad object. ElaboraJob (elabora_job.cpp) creates one per call.
//
// Its operations are spread over files by subsystem:
//   driver.cpp            Init, xDisegnaPannello: the panel and face records of the job text
//   assignments.cpp       ReadAssignments: name=value assignments of a face record
//   layout.cpp            LayoutFaces, FaceX, FaceY, ReadOrigins, JobColor
//   operation.cpp         DrawOperation (common steps, dispatch by code), DrawContour
//   angles.cpp            AngleOf, acos
//   boxes.cpp             BX, FO, BV, B2
//   lines.cpp             LI, LX, L+, PL, PC, PO, AR, CE
//   dimensions.cpp        QX, QY, TX
//   dimension_marks.cpp   the dimension marks drawn at the end of the job
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/string_utility.h"

namespace vx {

class cad;

namespace job {

struct PointRec {
  float X = 0, Y = 0, Z = 0;
};

struct FaceOrigin {
  float X = 0, Y = 0, FlipY = 0;
};

// The decimal that the job operations use as pi.
inline constexpr double kJobPi = 3.14159265;

inline constexpr std::int32_t kLastPoint = 200;      // Points holds indices 0 to 200
inline constexpr std::int32_t kLastFaceEntry = 10;   // FaceTable holds indices 0 to 10
inline constexpr std::int32_t kLastOriginFace = 6;   // OriginFlags holds indices 0 to 6

// One operation record while it is drawn: its fields and the values read from them.
struct OperationRecord {
  std::string_view text;            // the record as handed over
  std::vector<std::string> fields;  // fields[0] is field 1; always at least four
  std::string code;                 // first two characters of field 1, upper-cased
  std::int32_t ColorCode = 0, PenStyle = 0, PenWidth = 0, PointCount = 0;
  std::int32_t face = 0;

  // Field n counted from 1, empty beyond the last.
  const std::string& Field(std::size_t n) const;
};

class EsportaJob {
 public:
  bool Init(Environment* amb, TemplateStore* sag, cad* owner);
  void xDisegnaPannello(const std::string& Dati);
  double acos(double x);

 private:
  friend struct EsportaJobProbe;  // tests look inside

  std::int32_t JobColor(std::int32_t code);
  void ReadOrigins(VariableSet& var_set);
  float FaceX(std::int32_t face, float x);
  float FaceY(std::int32_t face, float y);
  void DrawContour(std::int32_t face, const std::string& text);
  void DrawOperation(std::int32_t face, std::string_view text);
  double AngleOf(double c, double s);
  void LayoutFaces(float x, float y, float z, const float& gap, const float& band);
  void ReadAssignments(VariableSet& var_set, const std::string& text);

  // The records of the job text.
  void DrawPanelRecord(const std::string& working);
  void DrawFaceRecord(const std::string& working, const std::string& kind);
  void DrawTemplate(const std::string& template_text, std::int32_t face);

  // The operations of the dispatch table.
  void DrawBox(OperationRecord& r);
  void DrawBore(OperationRecord& r);
  void DrawBoxWithDiagonals(OperationRecord& r);
  void DrawBoxWithDiagonal(OperationRecord& r);
  void DrawBoxEdges(OperationRecord& r, std::size_t edges);
  void DrawSegment(OperationRecord& r);
  void DrawDiagonalCross(OperationRecord& r);
  void DrawUprightCross(OperationRecord& r);
  void DrawPolyline(OperationRecord& r);
  void DrawPolygonRecord(OperationRecord& r);
  void DrawArcRecord(OperationRecord& r);
  void DrawCircleRecord(OperationRecord& r);
  void AddXDimension(OperationRecord& r);
  void AddYDimension(OperationRecord& r);
  void DrawText(OperationRecord& r);

  // The dimension marks at the end of the job.
  void DrawYMarks();
  void DrawXMarks();

  // Checked access to the fixed tables: an index outside them fails.
  PointRec& PointAt(std::int32_t i);
  FaceOrigin& FaceAt(std::int32_t face);
  std::int32_t& OriginFlagAt(std::int32_t face);
  cad& Owner();
  VariableSet& Vars();

  // The dispatch table: operation code and what it draws, in the order of comparison.
  struct DispatchRow {
    const char* code;
    void (EsportaJob::*draw)(OperationRecord& r);
  };
  static const DispatchRow kDispatch[];

  // The fields, in declaration order.
  std::array<PointRec, kLastPoint + 1> Points{};
  float DimX = 0, DimY = 0, DimZ = 0;
  float FaceScale = 0;
  float FaceGap = 0;
  float BandHeight = 0;
  std::array<FaceOrigin, kLastFaceEntry + 1> FaceTable{};
  std::int32_t OffsetX = 0, OffsetY = 0;
  TextList QxList, QyList;
  std::int32_t QxCount = 0, QyCount = 0;
  TemplateStore* Sag = nullptr;
  Environment* Amb = nullptr;
  cad* Cad = nullptr;
  float TotX = 0, TotY = 0, TotZ = 0;
  std::array<std::int32_t, kLastOriginFace + 1> OriginFlags{};

  // State of one run of xDisegnaPannello.
  std::shared_ptr<VariableSet> VarSet;
  std::vector<std::string> lines_;
  std::size_t contour_cursor_ = 0;
  std::string DefaultSide;
};

}  // namespace job
}  // namespace vx
