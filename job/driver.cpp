// The job driver: reads the job text line by line and draws its panel and face records.
// It has no error handling of its own: the first error raised here ends the drawing of the job.
#include <cmath>

#include "component/cad.h"
#include "core/error.h"
#include "core/failure.h"
#include "core/number_text.h"
#include "core/numbers.h"
#include "job/esporta_job.h"
#include "job/job_text.h"
#include "platform/placeholder.h"

namespace vx::job {

namespace {

// The gap is G in LayoutFaces and the band height is B. For a panel of 800 x 600 x 18, face 1
// starts at x = y = 2 * 100 + 18 = 218, and face 2 at y = 218 + 600 + 500 = 1318.
constexpr float kFaceGap = 100.0f;
constexpr float kBandHeight = 500.0f;
constexpr double kHeaderTextSize = 72.0;
constexpr std::int32_t kTextColorCode = 15;         // black
constexpr std::string_view kHeaderSeparator = "   ";
constexpr std::string_view kFirstContourColor = "15,";
constexpr std::string_view kLaterContourColor = "7,";

}  // namespace

bool EsportaJob::Init(Environment* amb, TemplateStore* sag, cad* owner) {
  Amb = amb;
  Sag = sag;
  Cad = owner;
  return true;
}

PointRec& EsportaJob::PointAt(std::int32_t i) {
  if (i < 0 || i > kLastPoint) Fail(kOutOfRange);
  return Points[static_cast<std::size_t>(i)];
}

FaceOrigin& EsportaJob::FaceAt(std::int32_t face) {
  if (face < 0 || face > kLastFaceEntry) Fail(kOutOfRange);
  return FaceTable[static_cast<std::size_t>(face)];
}

std::int32_t& EsportaJob::OriginFlagAt(std::int32_t face) {
  if (face < 0 || face > kLastOriginFace) Fail(kOutOfRange);
  return OriginFlags[static_cast<std::size_t>(face)];
}

cad& EsportaJob::Owner() { return Need(Cad); }

VariableSet& EsportaJob::Vars() { return Need(VarSet); }

// The panel record has to come before the face records, since it sets the panel size, face table,
// origin flags and default side that they use. QX and QY records only collect entries in the
// lists, so the marks are drawn after the last line, when the counts are final.
void EsportaJob::xDisegnaPannello(const std::string& Dati) {
  OffsetX = 0;
  OffsetY = 0;
  VarSet = Need(Amb).GetObject(kVariableSetName);
  lines_ = SplitLines(Dati);
  QxCount = 0;
  QyCount = 0;
  for (const std::string& line : lines_) {
    std::string working = WorkingText(line);
    std::string kind = Field(working, ",", 1);
    switch (KindOf(kind)) {
      case RecordKind::Panel: DrawPanelRecord(working); break;
      case RecordKind::Face: DrawFaceRecord(working, kind); break;
      case RecordKind::None: break;
    }
  }
  DrawYMarks();
  DrawXMarks();
}

void EsportaJob::DrawTemplate(const std::string& template_text, std::int32_t face) {
  for (const std::string& record : SplitLines(Vars().ValutaAll(template_text))) DrawOperation(face, record);
}

void EsportaJob::DrawPanelRecord(const std::string& working) {
  // Cleared first so that FaceX and FaceY do not mirror the outlines; ReadOrigins sets the flags
  // further down, in time for the header template.
  OriginFlags.fill(0);
  std::string name = Field(working, ",", 2), length = Field(working, ",", 3),
              width = Field(working, ",", 4), thickness = Field(working, ",", 5);
  std::string header = name;
  header.append(kHeaderSeparator).append(length).append("x").append(width).append("x").append(thickness);
  Owner().DrawString2(header, 0, 0, kHeaderTextSize, 0.0, JobColor(kTextColorCode));

  TotX = ToFloat32(ReadNumber(length));
  TotY = ToFloat32(ReadNumber(width));
  TotZ = ToFloat32(ReadNumber(thickness));
  VariableSet& vars = Vars();
  vars.Add("TOTX", WriteNumber(TotX));
  vars.Add("TOTY", WriteNumber(TotY));
  vars.Add("TOTZ", WriteNumber(TotZ));
  vars.Add("X", WriteNumber(TotX));
  vars.Add("Y", WriteNumber(TotY));
  vars.Add("Z", WriteNumber(TotZ));
  // The added "S" is the default: an empty field 6 gives "S", while "D" becomes "DS" and is cut
  // back to "D".
  DefaultSide = (Field(working, ",", 6) + "S").substr(0, 1);
  LayoutFaces(TotX, TotY, TotZ, kFaceGap, kBandHeight);

  // The contour lines directly after the panel record draw the outline of faces 1 and 2.
  // The cursor belongs to the whole job and is never set back.
  int contours = 0;
  for (;;) {
    // Advanced before the test: with the panel record at index 0 and contours at 1 and 2, the loop
    // stops with the cursor at 3.
    ++contour_cursor_;
    if (contour_cursor_ >= lines_.size()) break;
    const std::string& raw = lines_[contour_cursor_];
    if (raw.empty() || raw.front() != kContourMark) break;
    ++contours;
    std::string contour(contours == 1 ? kFirstContourColor : kLaterContourColor);
    contour.append(raw, 1, std::string::npos);
    DrawContour(1, contour);
    DrawContour(2, contour);
  }

  const std::string x = WriteNumber(TotX), y = WriteNumber(TotY), z = WriteNumber(TotZ);
  if (contours == 0) {
    DrawOperation(1, FormatArgs(kOutlineTemplate, {x, y}));
    DrawOperation(2, FormatArgs(kOutlineTemplate, {x, y}));
  }
  DrawOperation(3, FormatArgs(kOutlineTemplate, {z, y}));
  DrawOperation(4, FormatArgs(kOutlineTemplate, {z, y}));
  DrawOperation(5, FormatArgs(kOutlineTemplate, {x, z}));
  DrawOperation(6, FormatArgs(kOutlineTemplate, {x, z}));

  ReadOrigins(vars);
  DrawTemplate(Need(Sag).Var(kHeaderTemplate), 1);
}

// The digits 1 to 6 name the face directly; S and D replace the number by 1 and 2, and T takes the
// side from the panel record.
void EsportaJob::DrawFaceRecord(const std::string& working, const std::string& kind) {
  std::int32_t face = RoundToInt32(ReadNumber(kind));
  std::string side = kind == "T" ? DefaultSide : kind;
  if (side == "S") face = 1;
  if (side == "D") face = 2;

  TemplateStore& store = Need(Sag);
  std::string template_text = store.Var(Field(working, ",", 2));
  if (template_text.empty()) template_text = store.Var(kFallbackTemplate);

  VariableSet& vars = Vars();
  // The assignments must be in the set before X and Y are read back and before DrawTemplate
  // evaluates the template against the same set.
  ReadAssignments(vars, working);
  float x = ToFloat32(Evaluate(vars.Var("X")));
  float y = ToFloat32(Evaluate(vars.Var("Y")));
  // The limits are inclusive and do not depend on the face; y passes up to the larger of DimY and
  // DimZ. For 800 x 600 x 18, x = 800 with y = 600 still draws, while x = 801 draws nothing.
  if (x >= 0 && x <= DimX && y >= 0 && (y <= DimY || y <= DimZ)) DrawTemplate(template_text, face);
}

}  // namespace vx::job
