/*
 * Carries out the drawing engine's calls on a Document held in memory. Callers name entities by
 * their position in the entity list, and each call resolves that position, checks its arguments
 * and reports misuse through Fail. Vertices, texts and dictionary objects live in pools shared by
 * the whole document, and entities refer into them. Opening, saving and expanding are passed on to
 * other functions, whose messages and warnings are kept for later reading. EngineControl owns the
 * current document and the view state, and replacing the document also hands its new palette to
 * ShowPalette.
 */
#include "drawing/engine.h"

#include "core/text_case.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "core/color.h"
#include "core/error.h"
#include "core/text_case.h"
#include "drawing/model/expansion.h"
#include "drawing/files/files.h"
#include "drawing/model/geometry.h"
#include "drawing/model/kinds.h"

namespace vx::drawing {

namespace {

// The engine never stores an unset or non-finite coordinate or size.
const Point& Valid(const MaybePoint& p) {
  // Fail must not return, because the next line dereferences p. The result refers into the
  // argument and lives no longer than it does.
  if (!p) Fail(kInvalidCall);
  if (!std::isfinite(p->x) || !std::isfinite(p->y) || !std::isfinite(p->z)) Fail(kInvalidCall);
  return *p;
}

double Valid(double v) {
  if (!std::isfinite(v)) Fail(kInvalidCall);
  return v;
}

template <class G>
G& GeometryOf(Entity& e) {
  // An entity of another kind is an invalid call. The reference points into the entity itself, so
  // it must not be kept across anything that adds entities.
  G* g = AsIf<G>(&e.geometry);
  if (!g) Fail(kInvalidCall);
  return *g;
}

}  // namespace

// Ids are positions in the entity list, so they count from 0 and one equal to the list's size
// fails. The reference may go stale once Append grows the list.
Entity& EngineDocument::At(EntityId e) {
  if (e >= doc_.entities.size()) Fail(kOutOfRange);
  return doc_.entities[e];
}

const ExtendedData& EngineDocument::ExtendedDataOf(EntityId e) { return doc_.ExtrasOf(At(e)).xdata; }

// Checks the name and all items before touching the entity, so a refused call leaves the old data
// in place.
void EngineDocument::SetExtendedData(EntityId e, const std::string& application, std::vector<XDataItem> items) {
  constexpr std::size_t kLongestName = 255;
  Entity& entity = At(e);
  if (application.empty() || application.size() > kLongestName) Fail(kInvalidCall);
  for (char c : application)
    if (static_cast<unsigned char>(c) < ' ') Fail(kInvalidCall);
  for (const XDataItem& i : items) {
    if (!IsXDataCode(i.code)) Fail(kInvalidCall);
    // A control item is exactly one opening or closing brace.
    if (i.code == xdata::kControl && i.text != "{" && i.text != "}") Fail(kInvalidCall);
    // The item holds a wider integer than this code can carry; 40000 is refused here, whereas
    // XDataOfGroups would clamp it.
    if (i.code == xdata::kInt16 && (i.integer < std::numeric_limits<std::int16_t>::min() ||
                                    i.integer > std::numeric_limits<std::int16_t>::max()))
      Fail(kInvalidCall);
    // Checked whatever the item's code, so a text item with a NaN left in its real is refused too.
    if (!std::isfinite(i.real) || !std::isfinite(i.point.x) || !std::isfinite(i.point.y) || !std::isfinite(i.point.z))
      Fail(kInvalidCall);
    if (i.code == xdata::kBinary && i.text.size() > xdata::kMaxBinary) Fail(kInvalidCall);
  }
  // With no items to store and no extras on the entity there is nothing to replace, so no extras
  // are requested for it.
  if (items.empty() && entity.extras == 0) return;
  SetXData(doc_.ExtrasFor(entity).xdata, application, std::move(items));
}

namespace {

// The entry of `key` in the dictionary at `dictionary` (without case), or null.
DictionaryEntry* EntryOf(Document& doc, std::uint32_t dictionary, std::string_view key) {
  // Index 0 stands for no dictionary. The pointer returned goes into the pool and lasts only until
  // objects or entries are added or removed.
  if (dictionary == 0 || dictionary >= doc.objects.size()) return nullptr;
  for (DictionaryEntry& entry : doc.objects[dictionary].entries)
    if (EqualsNoCase(entry.key, key)) return &entry;
  return nullptr;
}

}  // namespace

// Lists keys in dictionary order and passes over entries that name other kinds of object or an
// index outside the pool. An entity without a dictionary gives an empty list.
std::vector<std::string> EngineDocument::XRecordKeysOf(EntityId e) {
  const std::uint32_t dictionary = doc_.ExtrasOf(At(e)).xdictionary;
  std::vector<std::string> keys;
  if (dictionary == 0 || dictionary >= doc_.objects.size()) return keys;
  for (const DictionaryEntry& entry : doc_.objects[dictionary].entries)
    if (entry.object < doc_.objects.size() && doc_.objects[entry.object].kind == ObjectKind::kXRecord)
      keys.push_back(entry.key);
  return keys;
}

// Null means that the key is absent or names something other than an XRECORD. The pointer refers
// to the stored values, so a later SetXRecord can change them or leave it dangling.
const std::vector<RecordValue>* EngineDocument::XRecordOf(EntityId e, const std::string& key) {
  const DictionaryEntry* entry = EntryOf(doc_, doc_.ExtrasOf(At(e)).xdictionary, key);
  if (entry == nullptr || entry->object >= doc_.objects.size()) return nullptr;
  const DrawingObject& o = doc_.objects[entry->object];
  return o.kind == ObjectKind::kXRecord ? &o.values : nullptr;
}

// Empty values remove the key. Otherwise an existing XRECORD is overwritten in place, an entry
// naming another kind of object is pointed at a new record, and a new key is added, with a new
// dictionary if the entity has none. Checks come first, so a refused call changes nothing.
void EngineDocument::SetXRecord(EntityId e, const std::string& key, std::vector<RecordValue> values) {
  constexpr std::size_t kLongestKey = 255;
  Entity& entity = At(e);
  if (key.empty() || key.size() > kLongestKey) Fail(kInvalidCall);
  for (char c : key)
    if (static_cast<unsigned char>(c) < ' ') Fail(kInvalidCall);
  for (const RecordValue& v : values)
    if (!RecordValueFault(v).empty()) Fail(kInvalidCall);
  const std::uint32_t dictionary = doc_.ExtrasOf(entity).xdictionary;
  const DictionaryEntry* found = EntryOf(doc_, dictionary, key);
  // Positions, not pointers: adding an object below may move the pool.
  const std::ptrdiff_t at = found == nullptr ? -1 : found - doc_.objects[dictionary].entries.data();
  if (values.empty()) {
    // Removing a key that is not there does nothing and creates no dictionary.
    if (at < 0) return;
    std::vector<DictionaryEntry>& entries = doc_.objects[dictionary].entries;
    // Only the entry goes; the record stays in the pool, so the indices other entries hold remain
    // right.
    entries.erase(entries.begin() + at);
    return;
  }
  if (at >= 0) {
    // The pointer is still good here, as nothing has been added to the pool since it was found.
    const std::uint32_t object = found->object;
    if (object < doc_.objects.size() && doc_.objects[object].kind == ObjectKind::kXRecord) {
      doc_.objects[object].values = std::move(values);
      return;
    }
  }
  DrawingObject record;
  record.kind = ObjectKind::kXRecord;
  record.values = std::move(values);
  const std::uint32_t index = doc_.AddObject(std::move(record));
  // The dictionary is reached again through its index, because AddObject may have moved it.
  if (at >= 0) {
    doc_.objects[dictionary].entries[static_cast<std::size_t>(at)].object = index;
    return;
  }
  std::uint32_t owner = dictionary;
  // An index outside the pool is treated like a missing dictionary: the entity gets a new, empty
  // one.
  if (owner == 0 || owner >= doc_.objects.size()) {
    owner = doc_.AddObject(DrawingObject{});
    doc_.ExtrasFor(entity).xdictionary = owner;
  }
  doc_.objects[owner].entries.push_back(DictionaryEntry{key, index});
}

// The new entity goes last, so its id is the list's size less one. Growing the list can move all
// entities, which ends references obtained from At.
EntityId EngineDocument::Append(Entity e) {
  doc_.entities.push_back(std::move(e));
  return doc_.entities.size() - 1;
}

// Both integers are ignored. The message is taken over and old expansion warnings are dropped
// whether or not the file could be opened.
bool EngineDocument::Open(const std::string& file, int, int) {
  FileResult result = OpenFile(doc_, file);
  last_file_message_ = result.message;
  expansion_warnings_.clear();
  return result.ok;
}

// The format code only has to be kFormatDwg; the format actually written follows from the file's
// name. Any other code fails before SaveFile is called and clears the warnings of the previous
// save.
bool EngineDocument::Save(const std::string& file, int format_code) {
  if (format_code != kFormatDwg) {
    last_file_message_ = file + ": unknown format code " + std::to_string(format_code);
    save_warnings_.clear();
    return false;
  }
  FileResult result = SaveFile(doc_, file, FormatOfName(file), save_options_);
  last_file_message_ = result.message;
  save_warnings_ = result.warnings;
  return result.ok;
}

// An empty year selects the default version; a year WrittenVersionOf does not know returns false
// and leaves the earlier choice standing.
bool EngineDocument::SetSaveVersion(const std::string& year) {
  const std::optional<dwg::Version> v = year.empty() ? dwg::kDefaultWrittenVersion : dwg::WrittenVersionOf(year);
  if (!v) return false;
  save_options_.dwg_version = *v;
  return true;
}

int EngineDocument::EndDrawing() {
  doc_.Clear();
  return 0;
}

void EngineDocument::NewByName() { doc_.Clear(); }

void EngineDocument::SetNumericSetting(double value) { doc_.settings.units_per_metre = Valid(value); }

void EngineDocument::SetTextSetting(const std::string& value) { doc_.settings.linetype_scale = value; }

void EngineDocument::Prepare() {}

// Goes less far than EndDrawing: layers, palette and settings are not touched. The entities are
// cleared along with the vertices and texts they refer to, so no range into an emptied pool is
// left in the list. Ids handed out before no longer hold.
void EngineDocument::RemoveAll() {
  doc_.entities.clear();
  // Entities drawn after this are new: none takes the handle of one removed.
  doc_.file_handles.entities.clear();
  doc_.vertices.clear();
  doc_.texts.clear();
  doc_.blocks.clear();
}

std::size_t EngineDocument::Count() { return doc_.entities.size(); }

EntityId EngineDocument::AddLine(const MaybePoint& start, const MaybePoint& end) {
  return Append(Entity{LineGeom{Valid(start), Valid(end)}});
}

EntityId EngineDocument::AddPolyline(const std::optional<VertexList>& vertices) {
  // A missing list and an empty one are refused alike, so a polyline made here has at least one
  // vertex.
  if (!vertices || vertices->empty()) Fail(kInvalidCall);
  std::vector<Vertex> list;
  list.reserve(vertices->size());
  for (const MaybePoint& p : *vertices) {
    const Point& q = Valid(p);
    list.push_back(Vertex{q.x, q.y, q.z, 0});
  }
  PolylineGeom g;
  // The pool is extended only after all points have passed, so a bad point in the middle leaves no
  // stray vertices behind.
  g.vertices = doc_.AddVertices(list);
  return Append(Entity{g});
}

EntityId EngineDocument::AddArc(const MaybePoint& center, double radius, double start_angle,
                                double end_angle) {
  // Angles are stored as given, without bringing them into one turn.
  return Append(Entity{ArcGeom{Valid(center), Valid(radius), Valid(start_angle), Valid(end_angle)}});
}

EntityId EngineDocument::AddEllipse(const MaybePoint& center, double x_extent, double y_extent) {
  return Append(Entity{EllipseFromBox(Valid(center), Valid(x_extent), Valid(y_extent))});
}

EntityId EngineDocument::AddRectangle(const MaybePoint& corner, double width, double height) {
  return Append(Entity{RectangleGeom{Valid(corner), Valid(width), Valid(height), 0}});
}

EntityId EngineDocument::AddText(const std::string& text, const MaybePoint& point, double height) {
  TextGeom g;
  g.point = Valid(point);
  g.height = Valid(height);
  // Comes after both checks, so a refused call adds no text to the pool.
  g.text = doc_.AddText(text);
  return Append(Entity{g});
}

// Turns the model's negative result for an unknown name into an empty optional.
std::optional<LayerId> EngineDocument::FindLayer(const std::string& name) {
  std::int64_t i = doc_.FindLayer(name);
  if (i < 0) return std::nullopt;
  return static_cast<LayerId>(i);
}

LayerId EngineDocument::AddLayer(const std::string& name) {
  if (name.empty()) Fail(kInvalidCall);
  return doc_.AddLayer(name);
}

std::string EngineDocument::LayerName(LayerId layer) {
  if (layer >= doc_.layers.size()) Fail(kOutOfRange);
  return doc_.layers[layer].name;
}

// The layer must exist already; an unknown name fails instead of creating it, and the entity keeps
// its layer.
void EngineDocument::SetEntityLayer(EntityId e, const std::string& layer_name) {
  Entity& entity = At(e);
  std::int64_t layer = doc_.FindLayer(layer_name);
  if (layer < 0) Fail(kInvalidCall);
  entity.layer = static_cast<std::uint32_t>(layer);
}

void EngineDocument::SetColor(EntityId e, std::int32_t index) {
  // Accepts 0 up to and including kColorByLayer. The index is checked before the id, so when both
  // are wrong the call reports kInvalidCall; SetFillColor checks the id first.
  if (index < 0 || index > kColorByLayer) Fail(kInvalidCall);
  At(e).color = index;
}

std::int32_t EngineDocument::Color(EntityId e) { return At(e).color; }

void EngineDocument::SetLineStyle(EntityId e, std::int32_t style) { At(e).line_style = style; }

void EngineDocument::SetPenWidth(EntityId e, double width) {
  Entity& entity = At(e);
  entity.pen_width = Valid(width);
  // Only an entity that has extras can carry a lineweight of its own, so the others are left
  // without extras.
  if (entity.extras != 0) doc_.ExtrasFor(entity).lineweight = kLineweightByLayer;  // the pen width says it now
}

void EngineDocument::SetFillColor(EntityId e, std::int32_t index) {
  Entity& entity = At(e);
  if (index < 0 || index > kColorByLayer) Fail(kInvalidCall);
  entity.fill_color = index;
}

void EngineDocument::SetFillPattern(EntityId e, std::int32_t code) {
  Entity& entity = At(e);
  // Only closed shapes that the engine can fill take a fill.
  bool fillable = std::holds_alternative<RectangleGeom>(entity.geometry) ||
                  std::holds_alternative<PolylineGeom>(entity.geometry) ||
                  std::holds_alternative<ArcGeom>(entity.geometry);
  if (!fillable) Fail(kInvalidCall);
  entity.fill_pattern = code;
}

// Replaces the text's angle, while Rotate adds to it and moves the text's point as well.
void EngineDocument::SetTextRotation(EntityId e, double angle) {
  GeometryOf<TextGeom>(At(e)).rotation = Valid(angle);
}

// Turns the entity about a point, changing its stored geometry in place. Positions go through
// Rotated, and shapes with a direction also add the angle to their own.
void EngineDocument::Rotate(EntityId e, const MaybePoint& about, double angle) {
  Entity& entity = At(e);
  const Point& c = Valid(about);
  // Called for its check alone; it must precede the visit, or a bad angle could leave the geometry
  // partly changed.
  Valid(angle);
  VisitGeometry(
      [&](auto& g) {
        using G = std::decay_t<decltype(g)>;
        if constexpr (std::is_same_v<G, LineGeom>) {
          g.start = Rotated(g.start, c, angle);
          g.end = Rotated(g.end, c, angle);
        } else if constexpr (std::is_same_v<G, ArcGeom>) {
          g.center = Rotated(g.center, c, angle);
          // Both ends move by the same amount, so the sweep is kept; the sums are not wrapped to
          // one turn.
          g.start_angle += angle;
          g.end_angle += angle;
        } else if constexpr (std::is_same_v<G, CircleGeom>) {
          g.center = Rotated(g.center, c, angle);
        } else if constexpr (std::is_same_v<G, EllipseGeom>) {
          g.center = Rotated(g.center, c, angle);
          g.rotation += angle;
        } else if constexpr (std::is_same_v<G, RectangleGeom>) {
          g.corner = Rotated(g.corner, c, angle);
          g.rotation += angle;
        } else if constexpr (std::is_same_v<G, PolylineGeom>) {
          // The vertices lie in the shared pool and are changed there; only x and y are written
          // back, so each keeps its z and its other fields.
          for (Vertex& v : doc_.VerticesOf(g.vertices)) {
            Point p = Rotated(Point{v.x, v.y, v.z}, c, angle);
            v.x = p.x;
            v.y = p.y;
          }
        } else if constexpr (std::is_same_v<G, TextGeom>) {
          g.point = Rotated(g.point, c, angle);
          g.rotation += angle;
        } else if constexpr (std::is_same_v<G, PointGeom>) {
          g.location = Rotated(g.location, c, angle);
        } else if constexpr (std::is_same_v<G, InsertGeom>) {
          g.insertion = Rotated(g.insertion, c, angle);
          g.rotation += angle;
        } else {
          // Kinds without a branch above are refused before anything in them has changed.
          Fail(kInvalidCall);
        }
      },
      entity.geometry);
}

void EngineDocument::Update(EntityId e) { At(e).committed = true; }

// The second argument is ignored. Warnings gather over successive calls up to
// kKeptExpansionWarnings, later ones being dropped, until Open clears them. The result tells
// whether entities were appended, not whether there was a warning.
bool EngineDocument::Expand(EntityId e, int) {
  std::string warning;
  const bool appended = ExpandEntity(doc_, e, &warning, limits_);
  if (!warning.empty() && expansion_warnings_.size() < kKeptExpansionWarnings)
    expansion_warnings_.push_back(std::move(warning));
  return appended;
}

bool EngineDocument::IsComposite(EntityId e) { return drawing::IsComposite(At(e)); }

std::string EngineDocument::Type(EntityId e) { return std::string(KindText(At(e))); }

std::string EngineDocument::EntityLayerName(EntityId e) { return doc_.LayerNameOf(At(e)); }

Point EngineDocument::LineStart(EntityId e) { return GeometryOf<LineGeom>(At(e)).start; }

Point EngineDocument::LineEnd(EntityId e) { return GeometryOf<LineGeom>(At(e)).end; }

// Answers for arcs, circles and ellipses; the function has no return after the last test, so it
// relies on Fail not returning.
Point EngineDocument::Center(EntityId e) {
  Entity& entity = At(e);
  if (auto* a = std::get_if<ArcGeom>(&entity.geometry)) return a->center;
  if (auto* c = std::get_if<CircleGeom>(&entity.geometry)) return c->center;
  if (auto* el = AsIf<EllipseGeom>(&entity.geometry)) return el->center;
  Fail(kInvalidCall);
}

// Only arcs and circles have a single radius; an ellipse is refused here and gives its two axes
// through Ellipse.
double EngineDocument::Radius(EntityId e) {
  Entity& entity = At(e);
  if (auto* a = std::get_if<ArcGeom>(&entity.geometry)) return a->radius;
  if (auto* c = std::get_if<CircleGeom>(&entity.geometry)) return c->radius;
  Fail(kInvalidCall);
}

double EngineDocument::StartAngle(EntityId e) { return GeometryOf<ArcGeom>(At(e)).start_angle; }

double EngineDocument::EndAngle(EntityId e) { return GeometryOf<ArcGeom>(At(e)).end_angle; }

EllipseReading EngineDocument::Ellipse(EntityId e) {
  const EllipseGeom& g = GeometryOf<EllipseGeom>(At(e));
  // The values are matched by position, so this order has to follow the members of EllipseReading.
  return EllipseReading{g.center, g.rotation, g.start_angle, g.end_angle, g.semi_major, g.semi_minor};
}

double EngineDocument::VertexCount(EntityId e) {
  return static_cast<double>(GeometryOf<PolylineGeom>(At(e)).vertices.count);
}

// The span looks straight into the shared vertex pool. Adding another polyline or calling
// RemoveAll can invalidate it, so use it before changing the document.
std::span<const Vertex> EngineDocument::Vertices(EntityId e) {
  const PolylineGeom& g = GeometryOf<PolylineGeom>(At(e));
  return doc_.VerticesOf(g.vertices);
}

// Creates a document at once, since the palette calls use document_ without testing it.
EngineControl::EngineControl() { NewDocument(); }

void EngineControl::NewDocument() {
  // The assignment destroys the previous document, and with it whatever callers still hold from
  // it.
  document_ = std::make_unique<EngineDocument>();
  // The palette lives in the document, which stays until the next NewDocument.
  const Palette& palette = document_->Data().palette;
  // Must follow each replacement, because the palette passed before went away with its document.
  ShowPalette(palette.data(), static_cast<std::int16_t>(palette.size()));
}

// Returns the view to its defaults but keeps an existing document and its entities.
void EngineControl::Reset() {
  if (!document_) NewDocument();
  view_ = ViewState{};
}

void EngineControl::SetPaletteEntry(std::int16_t& red, std::int16_t& green, std::int16_t& blue,
                                    std::int16_t index) {
  // The index and all three components are checked before the write, so a refused call leaves the
  // entry as it was.
  if (index < 0 || index > 255) Fail(kOutOfRange);
  if (red < 0 || red > 255 || green < 0 || green > 255 || blue < 0 || blue > 255) Fail(kInvalidCall);
  document_->Data().palette[static_cast<std::size_t>(index)] = MakeRgb(red, green, blue);
}

std::int32_t EngineControl::PaletteEntry(std::int16_t& index) {
  if (index < 0 || index > 255) Fail(kOutOfRange);
  return document_->Data().palette[static_cast<std::size_t>(index)];
}

void EngineControl::Zoom(const std::string& what, const std::string&, const std::string&) {
  // Only the letter A in either case has an effect; other requests are ignored without an error,
  // as are the two further arguments.
  if (what == "A" || what == "a") ++view_.zoom_all_count;
}

}  // namespace vx::drawing
