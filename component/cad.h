#pragma once
/// \file
/// The class cad: the component's one public class, as plain C++, with what a C++ host learns
/// of a job export and an import. The COM class of component/com/ is a thin shell over it.
//
// Its methods are implemented by subsystem:
//   component/   Init, Save, SaveDrawing, Termina and the per-thread drawing document
//   primitives/  the drawing calls, SetCurrentLayer and their attribute protocol
//   job/         ElaboraJob and the job object EsportaJob
//   import/      LoadEntities and PrepareImport
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "drawing/model/file_result.h"
#include "platform/drawing_control.h"
#include "platform/host.h"
#include "platform/values.h"

namespace vx {

namespace drawing {
struct Document;
struct SaveOptions;
}

/// What a C++ host learns of a direct export (ElaboraJob with Preview false).
struct JobOutcome {
  bool saved = false;   ///< the drawing was written to the file
  std::string message;  ///< why the drawing could not be saved
  std::string stopped;  ///< the error that ended the drawing of the job early; empty when it ran to the end
  /// Set keep_drawing to receive a copy of the job's drawing as it was saved (the export
  /// window, and the drawing with it, is discarded after the save).
  bool keep_drawing = false;
  std::shared_ptr<const drawing::Document> drawing;  ///< the copy, when keep_drawing was set
};

/// What a C++ host learns of a LoadEntities that failed.
struct ImportOutcome {
  std::string failure;       ///< why: the file's reason, or the error that ended the walk
  std::int64_t entity = -1;  ///< the entity whose import failed (position in the list), -1: none
  std::string kind;          ///< that entity's kind ("VDLINE"), for messages
  std::string layer;         ///< that entity's layer, for messages
};

/// The drawing component: device-like drawing calls, panel jobs and CAD files read back.
///
/// **The drawing.** Every cad object of a thread draws into that thread's one drawing (the
/// active document of the thread's export window, made on first use); threads draw in
/// parallel without locks. A host calls Init, then drawing calls and SetCurrentLayer, then
/// Save (a preview) or SaveDrawing (straight to a file), then Termina. No call checks this
/// order.
///
/// **Units.** Coordinates and lengths are *host units*, 64-bit reals with the y axis pointing
/// down, as on a device. A drawing call divides them by the scale factor `Fattore` of Init
/// (host units per drawing unit) and negates y: the host point (X, Y) becomes the drawing
/// point (X / Fattore, -Y / Fattore), in the *drawing units* the saved file holds (a job
/// draws in millimetres). Pen widths are not scaled. Before the first Init the scale factor
/// is 0, and every conversion fails (the call adds what it can, usually nothing).
///
/// **Angles** are radians from the positive x axis towards the host's y axis (downwards), not
/// scaled and not normalised; in the drawing they turn the other way (they are negated).
///
/// **Colours** (`Color`) are RGB values with red in the low byte: 0x00BBGGRR, that is red +
/// 256 * green + 65536 * blue (the Windows COLORREF; 0x0000FF is red, 0xFF0000 blue). An
/// entity takes the nearest of the 16 palette entries Init sets (index 1 white ... 16 black;
/// ties go to the lower index), saved as that standard colour index.
///
/// **Pen styles** (`penStyle`, the `stile` of FillPolygon is a fill style instead): 0 solid,
/// 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 invisible; -1 by layer, -2 by block; 100 + n
/// the drawing's file linetype n; any other value solid. They are saved as linetypes
/// (docs/dwg-writer.md).
///
/// **Pen widths** (`penW`) are device widths in pixels of 1/100 inch, saved as the nearest
/// standard lineweight (1 is 0.25 mm, 2 is 0.50 mm); 0 or less is "by layer".
///
/// **Failures.** The drawing calls never fail towards the host: a step that fails (a division
/// by a zero scale factor, a value beyond a 32-bit float) is skipped and the call goes on.
/// Init, LoadEntities and SaveDrawing answer false or a failed result (with the reason);
/// ElaboraJob never fails (JobOutcome says what happened). Save alone lets an error through,
/// as a vx::CadError, when the export window cannot be shown.
///
/// The methods keep the names and parameter names of the COM interface `_cad` (mixed Italian
/// and English: `Fattore` scale factor, `stile` style, `Dati` data, `vTot`, `vSag`, `amb`).
/// Parameters that COM passes by reference are non-const references here; each has a
/// `const std::string&` (or const pointer) overload beside it for C++ callers.
class cad {
 public:
  /// Prepares the thread's drawing and sets the scale factor.
  ///
  /// The first call, and the first after Termina, resets the drawing: removes all entities
  /// and sets the 16-entry palette (index 1 white, 2 yellow, 3 magenta, 4 red, 5 cyan, 6 green,
  /// 7 blue, 8 grey, 9 light grey, 10 olive, 11 purple, 12 maroon, 13 teal, 14 dark green,
  /// 15 navy, 16 black). Later calls only change the scale factor.
  /// \param filename accepted and not used.
  /// \param Fattore the scale factor: host units per drawing unit (10 draws a host length of
  ///        100 as 10 drawing units).
  /// \return false when the preparation failed (then the next Init tries it again).
  bool Init(const std::string& filename, float Fattore);

  /// Reads a CAD file into the thread's drawing and hands its simple geometry to the host's
  /// loader: Clear, then lines and polyline segments as AddLine, arcs as AddArc, circles as two
  /// half arcs, ellipses as arcs of their mean radius; other entities are skipped. Coordinates
  /// are the file's drawing units, not scaled, with y negated back to the host's downward axis
  /// (32-bit floats; angles in radians). DWG R13, R14, 2000, 2004, 2007, 2010, 2013 and 2018
  /// and DXF (ASCII or binary, R12 to 2018) are read. Calls Init with scale factor 1.
  /// \param filename the file, in UTF-8.
  /// \param loader the host's loader; its errors end the import.
  /// \param outcome not part of the COM interface: when given, why an import failed (the file's
  ///        reason, or the entity whose import failed with its kind and layer).
  /// \return false when the file could not be read or the import failed.
  bool LoadEntities(const std::string& filename, Loader* loader, ImportOutcome* outcome = nullptr);

  /// Shows the export window modally as a preview, `filename` proposed in its name box; the
  /// user stores the drawing (or loads another) with the window's commands. Writes no file
  /// itself: SaveDrawing saves without the window. In a portable build the window is
  /// headless, played by a scripted user (docs/export-window.md).
  /// \return true once the window has been closed.
  bool Save(std::string& filename);
  /// Save for a name the caller has as a constant or a literal.
  bool Save(const std::string& filename);

  /// Saves the thread's drawing straight to a file, without the preview: DXF when the name ends
  /// in ".dxf" (any case), DWG otherwise, written beside the target under a temporary name and
  /// renamed over it only when complete (a failed save leaves an existing file as it was).
  /// Not part of the COM interface.
  /// \param filename the file, in UTF-8.
  /// \param options how to write it (drawing::SaveOptions in <vextrane/drawing/files/files.h>:
  ///        the DWG version, 2000 by default); without them the defaults.
  /// \return `ok` and, on failure, `message` with the file and the reason (the operating
  ///        system's for a file that cannot be written); on success `warnings` lists what the
  ///        format could not hold, one text each.
  drawing::FileResult SaveDrawing(const std::string& filename, const drawing::SaveOptions& options);
  /// SaveDrawing with the default options (DWG 2000 for a name that is no ".dxf").
  drawing::FileResult SaveDrawing(const std::string& filename);

  /// Ends the drawing: removes its entities. The next Init prepares a fresh drawing. The scale
  /// factor and the current layer keep their values.
  void Termina();

  /// A closed polyline through the vertices of `pts` (x0, y0, x1, y1, ... in host units; an
  /// odd last element is ignored), its first vertex repeated at the end. Coordinates are kept
  /// as 32-bit floats. `stile` is taken and not used: the outline keeps the default line
  /// style.
  void DrawPolygon(const RealArray& pts, std::int32_t Color, std::int32_t stile, std::int32_t penW);
  /// A filled polygon through the vertices of `pts` (as DrawPolygon, without the repeated
  /// vertex), with no outline style of its own. `stile` is the fill style: 0 solid in the
  /// polygon's own colour; 1 diagonal cross, 2 horizontal lines, 3 vertical lines, 4 diagonal
  /// lines rising, 5 falling, each in white; any other value solid white.
  void FillPolygon(const RealArray& pts, std::int32_t Color, std::int32_t stile);
  /// A line from (X, Y) to (x2, y2), host units.
  void DrawLine(double X, double Y, double x2, double y2, std::int32_t Color, std::int32_t penStyle,
                std::int32_t penW);
  /// Makes `layname` the layer of the entities drawn from now on. The layer is made by the next
  /// drawing call if the drawing has none of that name; an empty name puts entities on the
  /// drawing's default layer "0".
  /// \return false, always (as the COM interface defines).
  bool SetCurrentLayer(std::string& layname);
  /// SetCurrentLayer for a name the caller has as a constant or a literal.
  bool SetCurrentLayer(const std::string& layname);
  /// A filled rectangle from the corner (X, Y) over the width w and height H (host units; H
  /// goes down as y does), turned about that corner by `angle` radians.
  /// \return 0, always.
  std::int32_t FillRectangle(double X, double Y, double w, double H, std::int32_t Color, float angle);
  /// A rectangle from the corner (X, Y) to (X + w, Y + H), host units.
  void DrawRectangle(double X, double Y, double w, double H, std::int32_t Color,
                     std::int32_t penStyle, std::int32_t penW);
  /// The ellipse inscribed in the box from the corner (X, Y) over w and H, host units.
  void DrawEllipse(double X, double Y, double w, double H, std::int32_t Color,
                   std::int32_t penStyle, std::int32_t penW);
  /// A line of text `FSIZE` high (host units) at the host point (X, Y): at `angle` 0 its
  /// baseline runs through (X, Y) and it starts half its height right of X. `angle` (radians)
  /// becomes the text's rotation as it is, counter-clockwise in the drawing (unlike the arcs'
  /// angles, it is not negated).
  void DrawString2(const std::string& text, double X, double Y, double FSIZE, double angle,
                   std::int32_t Color);
  /// DrawString2 with the height of a font: its size in points, each point a hundredth of a
  /// drawing unit (not scaled). Without a font (a null `Fnt`) the export window's font is
  /// used and handed back in `Fnt`.
  void DrawString(const std::string& text, double X, double Y, std::shared_ptr<FontObject>& Fnt,
                  double angle, std::int32_t Color);
  /// DrawString for a font the caller does not want back (a null one, or a temporary).
  void DrawString(const std::string& text, double X, double Y, const std::shared_ptr<FontObject>& Fnt,
                  double angle, std::int32_t Color);
  /// A filled sector of the circle about (X, Y) with radius r (host units), from `startAngle`
  /// to `endAngle` radians (turning as the host's angles do, towards the y axis).
  void DrawPie(double X, double Y, double r, double startAngle, double endAngle, std::int32_t Color,
               std::int32_t penW);
  /// An arc of the circle about (X, Y) with radius r (host units), from `startAngle` to
  /// `endAngle` radians (turning as the host's angles do, towards the y axis).
  void DrawArc(double X, double Y, double r, double startAngle, double endAngle, std::int32_t Color,
               std::int32_t penStyle, std::int32_t penW);
  /// Runs a panel job: draws the panel of the job text unfolded, its six faces side by side
  /// with their operations and dimension marks (docs/jobs.md), into a fresh drawing at scale
  /// factor 1 (drawing units: the job's, millimetres), then previews or saves it.
  /// \param Preview true: shows the export window (as Save) and keeps the drawing; false:
  ///        saves the drawing to `fileSave` (DXF for a ".dxf" name, else DWG) and discards it.
  /// \param Dati the job text: lines cut at CR LF only, a panel record "I,name,length,width,
  ///        thickness[,side]", contour lines "_x;y;...", face records "face,TEMPLATE,assignments".
  /// \param fileSave the file of a direct export, in UTF-8.
  /// \param vTot a host object that is passed and never called (may be null).
  /// \param vSag the template store: the text of each template by name (host/template_library.h
  ///        is one); a name it does not know answers empty and the job draws "GEN1" instead.
  /// \param amb the host environment, which hands out the variable set "NEWVAR" that evaluates
  ///        the templates (host/environment.h is one).
  /// \param outcome not part of the COM interface: whether a direct export saved, why not, and
  ///        the error that ended the drawing early. ElaboraJob itself never fails: what could
  ///        be drawn is previewed or saved.
  void ElaboraJob(bool Preview, const std::string& Dati, const std::string& fileSave,
                  HostObject* vTot, TemplateStore* vSag, Environment* amb,
                  JobOutcome* outcome = nullptr);

  /// The DWG version this thread's saves write, by its year ("2000", "2004", "2010", "2013",
  /// "2018"; empty: the default, 2000): the window's Save command and ElaboraJob. Not part of
  /// the COM interface: the COM layer sets it from the user's setting, C++ hosts and the
  /// command line as they choose. SaveDrawing takes its version from its options instead.
  /// \return false for a year not written.
  bool SetDwgVersion(const std::string& year);

  /// \name Read access for tests and tools (not part of the COM interface)
  ///@{
  const std::string& CurrentLayerName() const { return CurrentLayer; }
  float Scale() const { return ScaleFactor; }
  bool IsInitialized() const { return Initialized; }
  ///@}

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

/// The drawing control of the calling thread's export window (created and loaded on first use).
DrawingControl& ThreadDrawingControl();

}  // namespace vx
