#pragma once
// The class cad: the component's one public class, as plain C++. The COM class of
// component/com/ is a thin shell over it. Its methods are implemented by subsystem:
//   component/   Init, Save, Termina and the per-thread drawing document
//   primitives/  the drawing calls, SetCurrentLayer and their attribute protocol
//   job/         ElaboraJob and the job object EsportaJob
//   import/      LoadEntities and PrepareImport
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/drawing_control.h"
#include "platform/host.h"
#include "platform/values.h"

namespace vx {

namespace drawing {
struct Document;
}

// What a C++ host learns of a direct export (ElaboraJob with Preview false).
struct JobOutcome {
  bool saved = false;
  std::string message;  // why the drawing could not be saved
  std::string stopped;  // the error that ended the drawing of the job early; empty when it ran to the end
  // Set keep_drawing to receive a copy of the job's drawing as it was saved (the export
  // window, and the drawing with it, is discarded after the save).
  bool keep_drawing = false;
  std::shared_ptr<const drawing::Document> drawing;
};

// What a C++ host learns of a LoadEntities that failed.
struct ImportOutcome {
  std::string failure;       // why: the file's reason, or the error that ended the walk
  std::int64_t entity = -1;  // the entity whose import failed (position in the list), -1: none
  std::string kind;          // that entity's kind ("VDLINE") and layer, for messages
  std::string layer;
};

class cad {
 public:
  // The interface _cad, in interface order.
  bool Init(const std::string& filename, float Fattore);
  // `outcome` (not part of the COM interface) tells a C++ host why an import failed.
  bool LoadEntities(const std::string& filename, Loader* loader, ImportOutcome* outcome = nullptr);
  bool Save(std::string& filename);
  void Termina();
  void DrawPolygon(const RealArray& pts, std::int32_t Color, std::int32_t stile, std::int32_t penW);
  void FillPolygon(const RealArray& pts, std::int32_t Color, std::int32_t stile);
  void DrawLine(double X, double Y, double x2, double y2, std::int32_t Color, std::int32_t penStyle,
                std::int32_t penW);
  bool SetCurrentLayer(std::string& layname);
  std::int32_t FillRectangle(double X, double Y, double w, double H, std::int32_t Color, float angle);
  void DrawRectangle(double X, double Y, double w, double H, std::int32_t Color,
                     std::int32_t penStyle, std::int32_t penW);
  void DrawEllipse(double X, double Y, double w, double H, std::int32_t Color,
                   std::int32_t penStyle, std::int32_t penW);
  void DrawString2(const std::string& text, double X, double Y, double FSIZE, double angle,
                   std::int32_t Color);
  void DrawString(const std::string& text, double X, double Y, std::shared_ptr<FontObject>& Fnt,
                  double angle, std::int32_t Color);
  void DrawPie(double X, double Y, double r, double startAngle, double endAngle, std::int32_t Color,
               std::int32_t penW);
  void DrawArc(double X, double Y, double r, double startAngle, double endAngle, std::int32_t Color,
               std::int32_t penStyle, std::int32_t penW);
  // `outcome` (not part of the COM interface) tells a C++ host whether a direct export saved.
  void ElaboraJob(bool Preview, const std::string& Dati, const std::string& fileSave,
                  HostObject* vTot, TemplateStore* vSag, Environment* amb,
                  JobOutcome* outcome = nullptr);

  // The DWG version this thread's saves write, by its year ("2000" ... "2018"; empty: the
  // default, 2000). Not part of the COM interface: the COM layer sets it from the user's
  // setting, C++ hosts and the command line as they choose. False for a year not written.
  bool SetDwgVersion(const std::string& year);

  // Read access for tests and tools (not part of the COM interface).
  const std::string& CurrentLayerName() const { return CurrentLayer; }
  float Scale() const { return ScaleFactor; }
  bool IsInitialized() const { return Initialized; }

 private:
  // Private operations.
  void PrepareImport();
  std::int16_t HatchOfStyle(std::int32_t style);
  std::int16_t NearestColorIndex(std::int32_t color);
  static Point MakePoint(double x, double y) { return Point{x, y, 0.0}; }
  static void ReadPoint(const Point& p, float& x, float& y);
  static void ReadPointAt(std::span<const Vertex> list, std::int32_t i, float& x, float& y);

  // The object's three fields, in declaration order.
  std::string CurrentLayer;
  float ScaleFactor = 0.0f;
  bool Initialized = false;
};

// The drawing control of the calling thread's export window (created and loaded on first use).
DrawingControl& ThreadDrawingControl();

}  // namespace vx
