// The unfolded panel: where each face lies (LayoutFaces), face coordinates to host
// coordinates (FaceX, FaceY), the origin corner of each face (ReadOrigins) and the colours of
// job records (JobColor).
#include <algorithm>

#include "core/error.h"
#include "core/failure.h"
#include "core/number_text.h"
#include "core/numbers.h"
#include "job/esporta_job.h"
#include "job/job_text.h"

namespace vx::job {

namespace {

// Origin flag bits of a face: origin at the far end of its x axis ("X-") or of its y axis ("Y-").
constexpr std::int32_t kFarX = 1;
constexpr std::int32_t kFarY = 2;
constexpr std::string_view kFarXMarker = "X-";
constexpr std::string_view kFarYMarker = "Y-";

constexpr std::int32_t kFirstPanelFace = 1;
constexpr std::int32_t kLastPanelFace = 6;

constexpr std::int32_t kWhite = 0xFFFFFF;
constexpr std::int32_t kLastStandardColor = 15;

constexpr std::int32_t Rgb(std::int32_t r, std::int32_t g, std::int32_t b) { return r + 256 * g + 65536 * b; }

// The 16 standard colours of job colour codes 0 to 15.
constexpr std::int32_t kStandardColors[kLastStandardColor + 1] = {
    Rgb(0, 0, 0),       Rgb(0, 0, 128),     Rgb(0, 128, 0),   Rgb(0, 128, 128),
    Rgb(128, 0, 0),     Rgb(128, 0, 128),   Rgb(128, 128, 0), Rgb(192, 192, 192),
    Rgb(128, 128, 128), Rgb(0, 0, 255),     Rgb(0, 255, 0),   Rgb(0, 255, 255),
    Rgb(255, 0, 0),     Rgb(255, 0, 255),   Rgb(255, 255, 0), Rgb(255, 255, 255),
};

// Which faces mirror an axis under which flag bit, and about which length.
bool MirrorsX(std::int32_t face) { return face >= kFirstPanelFace && face <= kLastPanelFace; }
bool MirrorsYOnFarY(std::int32_t face) { return face >= 1 && face <= 4; }
bool MirrorsYOnFarX(std::int32_t face) { return face == 5 || face == 6; }
bool IsEdgeAcrossThickness(std::int32_t face) { return face == 3 || face == 4; }

}  // namespace

void EsportaJob::LayoutFaces(float x, float y, float z, const float& gap, const float& band) {
  DimX = x;
  DimY = y;
  DimZ = z;
  FaceGap = gap;
  BandHeight = band;
  FaceScale = 1.0f;
  const double G = gap, B = band, X = x, Y = y, Z = z;
  struct Entry {
    double x, y, flip;
  };
  // Faces 0 to 6: the band, the two large faces, the two ends, the two long edges.
  const Entry layout[kLastPanelFace + 1] = {
      {2 * G + Z, 2 * G + Z + Y, B},          {2 * G + Z, 2 * G + Z, Y},
      {2 * G + Z, 2 * G + Z + Y + B, 0},      {G, 2 * G + Z, 0},
      {2 * G + Z + B + X, 2 * G + Z, 0},      {2 * G + Z, G, 0},
      {2 * G + Z, 3 * G + Z + 2 * Y + B, 0},
  };
  for (std::int32_t face = 0; face <= kLastPanelFace; ++face) {
    FaceTable[face] = FaceOrigin{ToFloat32(layout[face].x), ToFloat32(layout[face].y),
                                 ToFloat32(layout[face].flip)};
  }
}

float EsportaJob::FaceX(std::int32_t face, float x) {
  float result = 0;
  Step([&] {
    if (MirrorsX(face) && (OriginFlagAt(face) & kFarX)) {
      x = ToFloat32(static_cast<double>(IsEdgeAcrossThickness(face) ? TotZ : TotX) - x);
    }
  });
  Step([&] {
    result = ToFloat32((static_cast<double>(x) + FaceAt(face).X) * FaceScale + OffsetX);
  });
  return result;
}

float EsportaJob::FaceY(std::int32_t face, float y) {
  float result = 0;
  Step([&] {
    if (MirrorsYOnFarY(face) && (OriginFlagAt(face) & kFarY)) y = ToFloat32(static_cast<double>(TotY) - y);
    if (MirrorsYOnFarX(face) && (OriginFlagAt(face) & kFarX)) y = ToFloat32(static_cast<double>(TotZ) - y);
  });
  if (HoldsUnlessFailing([&] { return FaceAt(face).FlipY != 0; })) {
    Step([&] { y = ToFloat32(static_cast<double>(FaceAt(face).FlipY) - y); });
  }
  Step([&] {
    result = ToFloat32((static_cast<double>(y) + FaceAt(face).Y) * FaceScale + OffsetY);
  });
  return result;
}

void EsportaJob::ReadOrigins(VariableSet& var_set) {
  OriginFlags.fill(0);
  if (!Sag) Fail(kNoObject);
  std::string origins = var_set.ValutaAll(Sag->Var(kOriginTemplate));
  for (const std::string& line : SplitLines(origins)) {
    std::int32_t face = RoundToInt32(ReadNumber(line));
    if (face < kFirstPanelFace || face > kLastPanelFace) face = 0;
    std::string marks = UpperCase(Field(line, kCommentStart, 1));
    std::replace(marks.begin(), marks.end(), '\t', ',');
    std::int32_t flags = 0;
    if (marks.find(kFarXMarker) != std::string::npos) flags += kFarX;
    if (marks.find(kFarYMarker) != std::string::npos) flags += kFarY;
    OriginFlags[face] = flags;
  }
}

std::int32_t EsportaJob::JobColor(std::int32_t code) {
  if (code < 0) Fail(kOutOfRange);
  std::int32_t color = code <= kLastStandardColor ? kStandardColors[code] : code;
  return color == kWhite ? 0 : color;
}

}  // namespace vx::job
