#pragma once
// Our drawing engine behind the component's drawing-control interface: the control with its
// active document, over the plain Document of document.h.
#include <memory>

#include <string>
#include <vector>

#include "drawing/files/files.h"
#include "drawing/model/document.h"
#include "drawing/model/expansion.h"
#include "platform/drawing_control.h"

namespace vx::drawing {

// The view state of the control: how often the whole drawing was brought into view.
struct ViewState {
  int zoom_all_count = 0;
};

class EngineDocument final : public DrawingDocument {
 public:
  EngineDocument() = default;

  Document& Data() { return doc_; }
  const Document& Data() const { return doc_; }
  // The reason of the last failed open or save, for messages to users.
  const std::string& LastFileMessage() const { return last_file_message_; }
  // The expansions cut at a limit since the last open, one warning each (at most
  // kKeptExpansionWarnings are kept), for messages to users.
  const std::vector<std::string>& ExpansionWarnings() const { return expansion_warnings_; }
  // The limits of the expansion of composite entities; C++ hosts may set their own.
  ExpansionLimits& Limits() { return limits_; }

  // Extended data of an entity: what applications attach to it, by application name (hosts
  // mark what they drew). Saved in every DWG version and in DXF, the applications registered;
  // read back from both. Setting no items removes the application's data. The application
  // name is a table name of the file: no control characters, at most 255 bytes; an entity
  // position outside the list fails with kOutOfRange, a bad name or item with kInvalidCall.
  const ExtendedData& ExtendedDataOf(EntityId e);
  void SetExtendedData(EntityId e, const std::string& application, std::vector<XDataItem> items);

  // XRECORDs of an entity's extension dictionary, by key (compared without case): lists of
  // DXF-style values (drawing/model/drawing_objects.h) that applications keep with an entity.
  // Saved in DWG 2000 to 2018 and DXF (not R12), read back from both with those the file had.
  // The keys of the entity's XRECORDs in their order; the values of one (null when it has
  // none of that key); setting no values removes it. A key is a table name of the file (not
  // empty, no control characters, at most 255 bytes), a value one RecordValueFault finds no
  // fault in, else kInvalidCall; an entity position outside the list fails with kOutOfRange.
  // References (330 to 369) name objects by their handles in the file read: one that names
  // nothing the save writes is written as none.
  std::vector<std::string> XRecordKeysOf(EntityId e);
  const std::vector<RecordValue>* XRecordOf(EntityId e, const std::string& key);
  void SetXRecord(EntityId e, const std::string& key, std::vector<RecordValue> values);

  bool Open(const std::string& file, int a, int b) override;
  bool Save(const std::string& file, int format_code) override;
  std::vector<std::string> SaveWarnings() const override { return save_warnings_; }
  bool SetSaveVersion(const std::string& year) override;
  // How saves write (the DWG version); C++ hosts may set it.
  SaveOptions& SaveSettings() { return save_options_; }
  int EndDrawing() override;
  void NewByName() override;
  void SetNumericSetting(double value) override;
  void SetTextSetting(const std::string& value) override;
  void Prepare() override;

  void RemoveAll() override;
  std::size_t Count() override;

  EntityId AddLine(const MaybePoint& start, const MaybePoint& end) override;
  EntityId AddPolyline(const std::optional<VertexList>& vertices) override;
  EntityId AddArc(const MaybePoint& center, double radius, double start_angle, double end_angle) override;
  EntityId AddEllipse(const MaybePoint& center, double x_extent, double y_extent) override;
  EntityId AddRectangle(const MaybePoint& corner, double width, double height) override;
  EntityId AddText(const std::string& text, const MaybePoint& point, double height) override;

  // The optional keeps "no such layer" apart from id 0, which is a real value: a new Entity starts
  // with layer 0.
  std::optional<LayerId> FindLayer(const std::string& name) override;
  LayerId AddLayer(const std::string& name) override;
  std::string LayerName(LayerId layer) override;

  void SetEntityLayer(EntityId e, const std::string& layer_name) override;
  void SetColor(EntityId e, std::int32_t index) override;
  std::int32_t Color(EntityId e) override;
  void SetLineStyle(EntityId e, std::int32_t style) override;
  void SetPenWidth(EntityId e, double width) override;
  void SetFillColor(EntityId e, std::int32_t index) override;
  void SetFillPattern(EntityId e, std::int32_t code) override;
  void SetTextRotation(EntityId e, double angle) override;
  void Rotate(EntityId e, const MaybePoint& about, double angle) override;
  void Update(EntityId e) override;
  bool Expand(EntityId e, int argument) override;
  bool IsComposite(EntityId e) override;

  std::string Type(EntityId e) override;
  std::string EntityLayerName(EntityId e) override;

  Point LineStart(EntityId e) override;
  Point LineEnd(EntityId e) override;
  Point Center(EntityId e) override;
  double Radius(EntityId e) override;
  double StartAngle(EntityId e) override;
  double EndAngle(EntityId e) override;
  EllipseReading Ellipse(EntityId e) override;
  double VertexCount(EntityId e) override;
  // The span owns nothing. Copy the vertices first if a later call may add to or clear the vertex
  // pool.
  std::span<const Vertex> Vertices(EntityId e) override;

 private:
  // Entities sit in a vector, so a reference to one must not be kept across anything that appends,
  // such as Append or Expand.
  Entity& At(EntityId e);
  EntityId Append(Entity e);

  Document doc_;
  SaveOptions save_options_;
  std::string last_file_message_;
  std::vector<std::string> save_warnings_;
  std::vector<std::string> expansion_warnings_;
  ExpansionLimits limits_;
};

inline constexpr std::size_t kKeptExpansionWarnings = 100;

class EngineControl final : public DrawingControl {
 public:
  EngineControl();

  // Lends the pointer; the control keeps ownership, so callers must not delete it.
  DrawingDocument* ActiveDocument() override { return document_.get(); }
  // Dereferences without a check, so document_ must be set whenever this is called.
  EngineDocument& Engine() { return *document_; }
  const ViewState& View() const { return view_; }

  void Reset() override;
  void SetPaletteEntry(std::int16_t& red, std::int16_t& green, std::int16_t& blue,
                       std::int16_t index) override;
  // The index is a non-const reference, so a caller has to pass an int16 variable; a literal or an
  // int does not bind.
  std::int32_t PaletteEntry(std::int16_t& index) override;
  void Zoom(const std::string& what, const std::string& a, const std::string& b) override;

 private:
  void NewDocument();

  std::unique_ptr<EngineDocument> document_;
  ViewState view_;
};

}  // namespace vx::drawing
