/*
 * Lets a test run code that draws through DrawingControl and then check which calls it made, while
 * a real engine does the work. RecordingControl owns the engine, the list of calls and the one
 * RecordingDocument it hands out, whose methods go back to their owner through VX_FORWARD. A
 * forwarded call passes Note first, which adds it to calls and decides whether it fails, and then
 * reaches the engine. A test sets fail, fail_at or no_document before the code runs and reads Ops,
 * ArgsOf or CountOf afterwards.
 */
#pragma once
// A drawing control for tests that forwards every call to our engine, records each call with
// its arguments and fails the operations a test names. Put it in front of the thread's
// window control with ScopedControl.
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "component/thread_control.h"
#include "core/error.h"
#include "drawing/engine.h"
#include "drawing/files/json.h"
#include "drawing/model/kinds.h"

namespace vx::testing {

// Entity ids are not part of args: SetColor(e, 3) leaves just "3" whichever entity e is. A test
// that cares which entity was meant must rely on the order of the calls.
struct Call {
  std::string op;
  std::string args;  // numbers in shortest form, points as [x, y, z], an unset value as "unset"
};

inline std::string Num(double v) {
  // Non-finite values show as inf/-inf/nan (the JSON form would say null).
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  return drawing::JsonNumber(v);
}
// The text has spaces inside the brackets as well as between arguments, so args is easier to
// compare whole than to split at spaces.
inline std::string Pt(const MaybePoint& p) {
  if (!p) return "unset";
  std::string s = "[";
  s += Num(p->x);
  s += ", ";
  s += Num(p->y);
  s += ", ";
  s += Num(p->z);
  s += "]";
  return s;
}

// The document class needs only a reference to the control; its methods use the control's members
// and are therefore defined below RecordingControl.
class RecordingControl;

// Keeps no drawing data of its own: what it returns comes from the owner's engine, so it agrees
// with what a test reads through Data().
class RecordingDocument final : public DrawingDocument {
 public:
  explicit RecordingDocument(RecordingControl& owner) : owner_(owner) {}

  bool Open(const std::string& file, int a, int b) override;
  bool Save(const std::string& file, int format_code) override;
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
  std::span<const Vertex> Vertices(EntityId e) override;

 private:
  RecordingControl& owner_;
};

class RecordingControl final : public DrawingControl {
 public:
  // Public, so a test can prepare or inspect the drawing directly; calls made on it this way are
  // not recorded.
  drawing::EngineControl engine;
  std::vector<Call> calls;
  std::set<std::string> fail;  // operations that fail (after being recorded)
  std::map<std::string, int> fail_at;  // operation -> the n-th call (from 1) that fails
  // ActiveDocument then returns null, but the call is still recorded.
  bool no_document = false;

  // Passing *this before the control is complete works because the document only stores the
  // reference.
  RecordingControl() : document_(*this) {}

  drawing::Document& Data() { return engine.Engine().Data(); }

  // Records the call, then fails it when asked to.
  void Note(const std::string& op, std::string args = {}) {
    // Recorded before the checks, so a failing call shows in calls too and the count below
    // includes it.
    calls.push_back({op, std::move(args)});
    // With fail_at["AddLine"] = 2 the first call counts 1 and passes, the second counts 2 and
    // fails, and the third passes again. The count is taken from calls, so clearing that list
    // restarts the numbering.
    auto it = fail_at.find(op);
    if (fail.count(op)) Fail("injected failure of " + op);
    // Counting the calls of this operation only when a numbered failure is asked for keeps
    // long walks (whole corpus files) linear.
    if (it != fail_at.end() &&
        it->second == std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.op == op; }))
      Fail("injected failure of " + op);
  }
  // The recorded operation names, without the palette reads (which come in sixteens).
  std::vector<std::string> Ops(bool with_palette_reads = false) const {
    std::vector<std::string> ops;
    for (const Call& c : calls)
      if (with_palette_reads || c.op != "PaletteEntry") ops.push_back(c.op);
    return ops;
  }
  // In call order and with failed calls included; an operation that was not called gives an empty
  // list.
  std::vector<std::string> ArgsOf(const std::string& op) const {
    std::vector<std::string> found;
    for (const Call& c : calls)
      if (c.op == op) found.push_back(c.args);
    return found;
  }
  std::size_t CountOf(const std::string& op) const { return ArgsOf(op).size(); }

  // The pointer leads to a member of this control, so it must not be used after the control is
  // gone.
  DrawingDocument* ActiveDocument() override {
    Note("ActiveDocument");
    return no_document ? nullptr : &document_;
  }
  // Resets only the engine. The recorded calls and the failure settings stay, so numbered failures
  // count on across a Reset.
  void Reset() override {
    Note("Reset");
    engine.Reset();
  }
  void SetPaletteEntry(std::int16_t& red, std::int16_t& green, std::int16_t& blue,
                       std::int16_t index) override {
    // The engine takes these values by reference and could change them, so the text is made first
    // and shows what the caller passed.
    Note("SetPaletteEntry", std::to_string(red) + " " + std::to_string(green) + " " +
                                std::to_string(blue) + " " + std::to_string(index));
    engine.SetPaletteEntry(red, green, blue, index);
  }
  std::int32_t PaletteEntry(std::int16_t& index) override {
    Note("PaletteEntry", std::to_string(index));
    return engine.PaletteEntry(index);
  }
  void Zoom(const std::string& what, const std::string& a, const std::string& b) override {
    // The arguments a and b reach the engine but are not recorded.
    Note("Zoom", what);
    engine.Zoom(what, a, b);
  }

 private:
  RecordingDocument document_;
};

// Expands to two statements, so it must stand as a whole function body and not behind an unbraced
// if. The return also serves the void methods, since C++ allows returning a void expression. A
// comma outside parentheses in args would split it, while __VA_ARGS__ takes the rest as the engine
// call.
#define VX_FORWARD(op, args, ...)   \
  owner_.Note(op, args);            \
  return owner_.engine.Engine().__VA_ARGS__

// Only the file name is recorded; a and b are just passed on.
inline bool RecordingDocument::Open(const std::string& f, int a, int b) { VX_FORWARD("Open", f, Open(f, a, b)); }
// File "a.dwg" with code 3 gives "a.dwg 3". A file name may hold spaces itself, so the code is
// what follows the last one.
inline bool RecordingDocument::Save(const std::string& f, int c) { VX_FORWARD("Save", f + " " + std::to_string(c), Save(f, c)); }
inline int RecordingDocument::EndDrawing() { VX_FORWARD("EndDrawing", "", EndDrawing()); }
inline void RecordingDocument::NewByName() { VX_FORWARD("NewByName", "", NewByName()); }
inline void RecordingDocument::SetNumericSetting(double v) { VX_FORWARD("SetNumericSetting", Num(v), SetNumericSetting(v)); }
inline void RecordingDocument::SetTextSetting(const std::string& v) { VX_FORWARD("SetTextSetting", v, SetTextSetting(v)); }
inline void RecordingDocument::Prepare() { VX_FORWARD("Prepare", "", Prepare()); }
inline void RecordingDocument::RemoveAll() { VX_FORWARD("RemoveAll", "", RemoveAll()); }
inline std::size_t RecordingDocument::Count() { VX_FORWARD("Count", "", Count()); }
inline EntityId RecordingDocument::AddLine(const MaybePoint& s, const MaybePoint& e) {
  VX_FORWARD("AddLine", Pt(s) + " " + Pt(e), AddLine(s, e));
}
inline EntityId RecordingDocument::AddPolyline(const std::optional<VertexList>& v) {
  // Three cases stay apart: no list gives "none", an empty list gives an empty text, and otherwise
  // the points follow each other, an unset vertex as "unset".
  std::string args = "none";
  if (v) {
    args.clear();
    for (const MaybePoint& p : *v) {
      // Pt does not return an empty text, so args is empty only before the first vertex and no
      // space leads the list.
      if (!args.empty()) args += ' ';
      args += Pt(p);
    }
  }
  VX_FORWARD("AddPolyline", args, AddPolyline(v));
}
// The angles are recorded and forwarded exactly as given, with no conversion or normalizing.
inline EntityId RecordingDocument::AddArc(const MaybePoint& c, double r, double s, double e) {
  VX_FORWARD("AddArc", Pt(c) + " " + Num(r) + " " + Num(s) + " " + Num(e), AddArc(c, r, s, e));
}
inline EntityId RecordingDocument::AddEllipse(const MaybePoint& c, double x, double y) {
  VX_FORWARD("AddEllipse", Pt(c) + " " + Num(x) + " " + Num(y), AddEllipse(c, x, y));
}
inline EntityId RecordingDocument::AddRectangle(const MaybePoint& c, double w, double h) {
  VX_FORWARD("AddRectangle", Pt(c) + " " + Num(w) + " " + Num(h), AddRectangle(c, w, h));
}
// The text comes first and is neither quoted nor escaped, so spaces or brackets in it look like
// those of the point behind it.
inline EntityId RecordingDocument::AddText(const std::string& t, const MaybePoint& p, double h) {
  VX_FORWARD("AddText", t + " " + Pt(p) + " " + Num(h), AddText(t, p, h));
}
// Recorded whether or not the layer exists, so a failed lookup also counts as a call.
inline std::optional<LayerId> RecordingDocument::FindLayer(const std::string& n) { VX_FORWARD("FindLayer", n, FindLayer(n)); }
inline LayerId RecordingDocument::AddLayer(const std::string& n) { VX_FORWARD("AddLayer", n, AddLayer(n)); }
inline std::string RecordingDocument::LayerName(LayerId l) { VX_FORWARD("LayerName", std::to_string(l), LayerName(l)); }
inline void RecordingDocument::SetEntityLayer(EntityId e, const std::string& n) { VX_FORWARD("SetEntityLayer", n, SetEntityLayer(e, n)); }
inline void RecordingDocument::SetColor(EntityId e, std::int32_t i) { VX_FORWARD("SetColor", std::to_string(i), SetColor(e, i)); }
inline std::int32_t RecordingDocument::Color(EntityId e) { VX_FORWARD("Color", "", Color(e)); }
inline void RecordingDocument::SetLineStyle(EntityId e, std::int32_t s) { VX_FORWARD("SetLineStyle", std::to_string(s), SetLineStyle(e, s)); }
inline void RecordingDocument::SetPenWidth(EntityId e, double w) { VX_FORWARD("SetPenWidth", Num(w), SetPenWidth(e, w)); }
inline void RecordingDocument::SetFillColor(EntityId e, std::int32_t i) { VX_FORWARD("SetFillColor", std::to_string(i), SetFillColor(e, i)); }
inline void RecordingDocument::SetFillPattern(EntityId e, std::int32_t c) { VX_FORWARD("SetFillPattern", std::to_string(c), SetFillPattern(e, c)); }
inline void RecordingDocument::SetTextRotation(EntityId e, double a) { VX_FORWARD("SetTextRotation", Num(a), SetTextRotation(e, a)); }
inline void RecordingDocument::Rotate(EntityId e, const MaybePoint& p, double a) { VX_FORWARD("Rotate", Pt(p) + " " + Num(a), Rotate(e, p, a)); }
inline void RecordingDocument::Update(EntityId e) { VX_FORWARD("Update", "", Update(e)); }
// The argument a is forwarded but not recorded.
inline bool RecordingDocument::Expand(EntityId e, int a) { VX_FORWARD("Expand", "", Expand(e, a)); }
inline bool RecordingDocument::IsComposite(EntityId e) { VX_FORWARD("IsComposite", "", IsComposite(e)); }
inline std::string RecordingDocument::Type(EntityId e) { VX_FORWARD("Type", "", Type(e)); }
inline std::string RecordingDocument::EntityLayerName(EntityId e) { VX_FORWARD("EntityLayerName", "", EntityLayerName(e)); }
// The geometry readings from here down leave args empty, so a test can check only their number and
// order.
inline Point RecordingDocument::LineStart(EntityId e) { VX_FORWARD("LineStart", "", LineStart(e)); }
inline Point RecordingDocument::LineEnd(EntityId e) { VX_FORWARD("LineEnd", "", LineEnd(e)); }
inline Point RecordingDocument::Center(EntityId e) { VX_FORWARD("Center", "", Center(e)); }
inline double RecordingDocument::Radius(EntityId e) { VX_FORWARD("Radius", "", Radius(e)); }
inline double RecordingDocument::StartAngle(EntityId e) { VX_FORWARD("StartAngle", "", StartAngle(e)); }
inline double RecordingDocument::EndAngle(EntityId e) { VX_FORWARD("EndAngle", "", EndAngle(e)); }
inline EllipseReading RecordingDocument::Ellipse(EntityId e) { VX_FORWARD("Ellipse", "", Ellipse(e)); }
inline double RecordingDocument::VertexCount(EntityId e) { VX_FORWARD("VertexCount", "", VertexCount(e)); }
// A span does not own its vertices, so the result can be used only as long as the storage behind
// it stays unchanged.
inline std::span<const Vertex> RecordingDocument::Vertices(EntityId e) { VX_FORWARD("Vertices", "", Vertices(e)); }

#undef VX_FORWARD

// Puts a recording control in front of the thread's window control while it lives.
class ScopedControl {
 public:
  // Only the address is handed over, so the control must outlive this object.
  explicit ScopedControl(DrawingControl& control) { SetThreadDrawingControl(&control); }
  // Sets no control at all rather than the one from before, so scopes must not be nested on a
  // thread: the end of the inner one would also end the outer one's effect.
  ~ScopedControl() { SetThreadDrawingControl(nullptr); }
  // A copy's destructor would take the control away while the original is still alive.
  ScopedControl(const ScopedControl&) = delete;
  ScopedControl& operator=(const ScopedControl&) = delete;
};

}  // namespace vx::testing
