#pragma once
// What the component asks of a CAD drawing engine: the drawing control that sits on the
// export window and its active document. Every operation may fail by raising a CadError;
// callers decide, by their failure style, whether that is skipped or ends their work.
//
// Entities are named by their position in the entity list (from 0). Attribute operations on
// a position that holds no entity fail.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/values.h"

namespace vx {

using EntityId = std::size_t;
using LayerId = std::size_t;

// A polyline vertex as the document keeps it: a point and the bulge of the segment that
// starts at it (0 for a straight segment).
struct Vertex {
  double x = 0, y = 0, z = 0, bulge = 0;
  friend bool operator==(const Vertex&, const Vertex&) = default;
};

// Ellipse geometry as the import reads it.
struct EllipseReading {
  Point center;
  double rotation = 0, start_angle = 0, end_angle = 0;
  double semi_axis1 = 0, semi_axis2 = 0;
};

class DrawingDocument {
 public:
  virtual ~DrawingDocument() = default;

  // Files. Open takes the file name and two further arguments (0, 0); true when the document
  // then holds the file; a failed open leaves the document as it was. Save takes the file
  // name and a format code (5 = DWG); true on success.
  virtual bool Open(const std::string& file, int a, int b) = 0;
  virtual bool Save(const std::string& file, int format_code) = 0;
  // What the last successful save could not hold, one text each ("3 entities not written:
  // MULTILEADER 2, LIGHT 1"); empty when it held everything.
  virtual std::vector<std::string> SaveWarnings() const { return {}; }
  // The DWG version later saves write, by its year ("2000", "2004", "2010", "2013", "2018");
  // false (and no change) for a year that is not written. Documents of one version only
  // take none.
  virtual bool SetSaveVersion(const std::string& year) { return year.empty(); }
  // Ends the drawing: the next full Init starts from an empty document.
  virtual int EndDrawing() = 0;
  // The members "ActiveDocument" then "New", called by name.
  virtual void NewByName() = 0;
  // The two document settings (a number and a text).
  virtual void SetNumericSetting(double value) = 0;
  virtual void SetTextSetting(const std::string& value) = 0;
  // Preparation before an import walk.
  virtual void Prepare() = 0;

  // Entity list.
  virtual void RemoveAll() = 0;
  virtual std::size_t Count() = 0;

  // Creation; each fails when handed an unset or non-finite point or value.
  virtual EntityId AddLine(const MaybePoint& start, const MaybePoint& end) = 0;
  virtual EntityId AddPolyline(const std::optional<VertexList>& vertices) = 0;
  virtual EntityId AddArc(const MaybePoint& center, double radius, double start_angle,
                          double end_angle) = 0;
  virtual EntityId AddEllipse(const MaybePoint& center, double x_extent, double y_extent) = 0;
  virtual EntityId AddRectangle(const MaybePoint& corner, double width, double height) = 0;
  virtual EntityId AddText(const std::string& text, const MaybePoint& point, double height) = 0;

  // Layer table. FindLayer gives no layer when none has the name.
  virtual std::optional<LayerId> FindLayer(const std::string& name) = 0;
  virtual LayerId AddLayer(const std::string& name) = 0;
  virtual std::string LayerName(LayerId layer) = 0;

  // Entity attributes.
  virtual void SetEntityLayer(EntityId e, const std::string& layer_name) = 0;
  virtual void SetColor(EntityId e, std::int32_t index) = 0;
  virtual std::int32_t Color(EntityId e) = 0;
  virtual void SetLineStyle(EntityId e, std::int32_t style) = 0;
  virtual void SetPenWidth(EntityId e, double width) = 0;
  virtual void SetFillColor(EntityId e, std::int32_t index) = 0;
  virtual void SetFillPattern(EntityId e, std::int32_t code) = 0;
  virtual void SetTextRotation(EntityId e, double angle) = 0;
  virtual void Rotate(EntityId e, const MaybePoint& about, double angle) = 0;
  virtual void Update(EntityId e) = 0;
  // Expansion of a composite entity: its parts are appended to the entity list. Returns
  // whether anything was appended; fails on an entity that is no composite.
  virtual bool Expand(EntityId e, int argument) = 0;
  virtual bool IsComposite(EntityId e) = 0;

  // Reads by name: the kind text ("VDLINE", ...) and the layer name of an entity.
  virtual std::string Type(EntityId e) = 0;
  virtual std::string EntityLayerName(EntityId e) = 0;

  // Geometry reads; each fails on an entity of another kind.
  virtual Point LineStart(EntityId e) = 0;
  virtual Point LineEnd(EntityId e) = 0;
  virtual Point Center(EntityId e) = 0;  // arc, circle, ellipse
  virtual double Radius(EntityId e) = 0;  // arc, circle
  virtual double StartAngle(EntityId e) = 0;  // arc
  virtual double EndAngle(EntityId e) = 0;  // arc
  virtual EllipseReading Ellipse(EntityId e) = 0;
  virtual double VertexCount(EntityId e) = 0;  // polyline
  virtual std::span<const Vertex> Vertices(EntityId e) = 0;  // polyline
};

class DrawingControl {
 public:
  virtual ~DrawingControl() = default;

  // The active document; none may exist.
  virtual DrawingDocument* ActiveDocument() = 0;
  virtual void Reset() = 0;
  // Palette entry index (1..16 as the component uses it) set from red, green, blue.
  virtual void SetPaletteEntry(std::int16_t& red, std::int16_t& green, std::int16_t& blue,
                               std::int16_t index) = 0;
  // The entry's RGB colour (red in the low byte).
  virtual std::int32_t PaletteEntry(std::int16_t& index) = 0;
  // PaletteEntry as callers on the hot path make it: a control that keeps its palette as a
  // plain table shows the table (ShowPalette), and an entry of it is then read in place,
  // without a call through the interface; any other index, or any other control, goes
  // through PaletteEntry.
  std::int32_t ReadPaletteEntry(std::int16_t& index) {
    if (palette_ != nullptr && index >= 0 && index < palette_size_) return palette_[index];
    return PaletteEntry(index);
  }
  // Zoom command: ("A", "", "") shows the whole drawing.
  virtual void Zoom(const std::string& what, const std::string& a, const std::string& b) = 0;

 protected:
  // The table PaletteEntry reads for indices 0 to size - 1; it must stay where it is, with
  // the values PaletteEntry gives, for as long as the control lives.
  void ShowPalette(const std::int32_t* table, std::int16_t size) {
    palette_ = table;
    palette_size_ = size;
  }

 private:
  const std::int32_t* palette_ = nullptr;
  std::int16_t palette_size_ = 0;
};

}  // namespace vx
