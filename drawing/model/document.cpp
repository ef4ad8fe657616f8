/*
 * Keeps a drawing's data in pools addressed by 32-bit position, and computes the palette a new
 * document starts with. The Add methods append and hand back a position or range, which the
 * matching Of methods turn back into data. Clear restores entry 0 of the layout, extras and object
 * pools, which stands for the plain or absent case. FindLayer answers through an index brought up
 * to date on demand, and AddLayer asks it before appending. The free functions at the end read a
 * document to give the names and facts a save needs.
 */
#include "drawing/model/document.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include "core/color.h"
#include "core/error.h"
#include "core/text_case.h"
#include "drawing/model/line_styles.h"

namespace vx::drawing {

namespace {

// Entries 10 to 249: 24 hues in steps of 15 degrees from red, ten entries each. Even entries
// hold the hue at the brightness below, odd entries a paler tint of the entry before.
constexpr std::array<int, 5> kBrightness{255, 204, 153, 127, 76};

// Share of a channel in a fully saturated hue, in quarters (hue steps are quarter sectors).
int ChannelQuarters(int channel_offset, int hue_step) {
  // k = (n + H/60) mod 6 in quarters; share = 1 - clamp(min(k, 4 - k), 0, 1).
  int k = (channel_offset * 4 + hue_step) % 24;
  // Hue step 1 (15 degrees) with offset 3 gives k = 13, then min(13, 3) = 3 and a share of 1
  // quarter: green is 255 * 1 / 4 = 63 at full brightness. The value of 16 - k can be negative,
  // hence the clamp.
  int m = std::min(k, 16 - k);
  m = std::clamp(m, 0, 4);
  return 4 - m;
}

Palette MakeStoredPalette() {
  Palette p{};
  const std::array<std::int32_t, 10> first{
      MakeRgb(255, 255, 255), MakeRgb(255, 0, 0),   MakeRgb(255, 255, 0),
      MakeRgb(0, 255, 0),     MakeRgb(0, 255, 255), MakeRgb(0, 0, 255),
      MakeRgb(255, 0, 255),   MakeRgb(0, 0, 0),     MakeRgb(128, 128, 128),
      MakeRgb(192, 192, 192)};
  for (int i = 0; i < 10; ++i) p[i] = first[i];
  for (int hue = 0; hue < 24; ++hue) {
    // Offsets 5, 3 and 1 yield red, green and blue in that order, as MakeRgb takes them.
    int q[3] = {ChannelQuarters(5, hue), ChannelQuarters(3, hue), ChannelQuarters(1, hue)};
    for (int level = 0; level < 5; ++level) {
      int v = kBrightness[level];
      int full[3], tint[3];
      for (int c = 0; c < 3; ++c) {
        full[c] = v * q[c] / 4;
        // Halfway between the full hue and a grey of brightness v: a channel with no share still
        // gets v / 2, so 255 gives 127.
        tint[c] = v * (4 + q[c]) / 8;
      }
      p[10 + hue * 10 + level * 2] = MakeRgb(full[0], full[1], full[2]);
      p[10 + hue * 10 + level * 2 + 1] = MakeRgb(tint[0], tint[1], tint[2]);
    }
  }
  const std::array<int, 6> greys{51, 91, 132, 173, 214, 255};
  for (int i = 0; i < 6; ++i) p[250 + i] = MakeRgb(greys[i], greys[i], greys[i]);
  return p;
}

}  // namespace

const Palette& StoredPalette() {
  // Built on the first call and shared from then on; the language makes this initialization happen
  // once even with several threads.
  static const Palette palette = MakeStoredPalette();
  return palette;
}

void Document::Clear() {
  entities.clear();
  // Layer "0" and the default entries below are put back at once, because a position of 0 refers
  // to them and ExtrasOf falls back on the front entry.
  layers.assign(1, Layer{"0"});
  blocks.clear();
  linetypes.clear();
  text_styles.clear();
  vertices.clear();
  texts.clear();
  text_layouts.assign(1, TextLayout{});
  extras.assign(1, EntityExtras{});
  objects.assign(1, DrawingObject{});
  objects_left_out.clear();
  model_space_xdictionary = paper_space_xdictionary = 0;
  standard_linetypes = {};
  named_objects = variables = groups = 0;
  model_space_xdata.clear();
  paper_space_xdata.clear();
  applications.clear();
  layouts.clear();
  settings = Settings{};
  file_handles = FileHandles{};
  // The index describes the old layer list, so it goes with it; otherwise the remembered last
  // lookup could point at a layer that is gone.
  layer_index_ = LayerIndex{};
}

PoolRange Document::AddVertices(std::span<const Vertex> list) {
  // Checked before anything is appended, so a failure leaves the pool as it was and both casts
  // below lose nothing.
  if (vertices.size() + list.size() > std::numeric_limits<std::uint32_t>::max()) Fail(kOutOfRange);
  PoolRange range{static_cast<std::uint32_t>(vertices.size()), static_cast<std::uint32_t>(list.size())};
  // Growth may move the pool: spans taken earlier from VerticesOf become invalid, while PoolRange
  // values stay good. For the same reason `list` must not view this pool.
  vertices.insert(vertices.end(), list.begin(), list.end());
  return range;
}

std::span<const Vertex> Document::VerticesOf(PoolRange range) const {
  // The range is not checked here; it must lie within the pool, as one returned by AddVertices
  // does until Clear.
  return std::span<const Vertex>(vertices).subspan(range.first, range.count);
}

std::span<Vertex> Document::VerticesOf(PoolRange range) {
  return std::span<Vertex>(vertices).subspan(range.first, range.count);
}

std::uint32_t Document::AddText(std::string text) {
  if (texts.size() >= std::numeric_limits<std::uint32_t>::max()) Fail(kOutOfRange);
  texts.push_back(std::move(text));
  return static_cast<std::uint32_t>(texts.size() - 1);
}

// A position outside the pool throws std::out_of_range, unlike LayoutOf and ExtrasOf, which fall
// back on a default.
const std::string& Document::TextOf(std::uint32_t index) const { return texts.at(index); }

std::uint32_t Document::AddTextLayout(const TextLayout& layout) {
  if (layout == TextLayout{}) return 0;
  if (text_layouts.size() >= std::numeric_limits<std::uint32_t>::max()) Fail(kOutOfRange);
  text_layouts.push_back(layout);
  return static_cast<std::uint32_t>(text_layouts.size() - 1);
}

const TextLayout& Document::LayoutOf(const TextGeom& text) const {
  static const TextLayout kPlain;
  return text.layout < text_layouts.size() ? text_layouts[text.layout] : kPlain;
}

const TextStyle& Document::StyleOf(const TextLayout& layout) const {
  static const TextStyle kStandard = [] {
    TextStyle t;
    t.name = "Standard";
    return t;
  }();
  // Styles are numbered from 1 here: style 3 is text_styles[2]. Zero or a number past the end goes
  // on to the style named Standard, and to the built-in one if the list has none.
  if (layout.style > 0 && layout.style <= text_styles.size()) return text_styles[layout.style - 1];
  const std::int64_t standard = FindTextStyle("Standard");
  return standard >= 0 ? text_styles[static_cast<std::size_t>(standard)] : kStandard;
}

// Shape files are skipped even when their name matches, and the first match wins.
std::int64_t Document::FindTextStyle(std::string_view name) const {
  for (std::size_t i = 0; i < text_styles.size(); ++i)
    if (!text_styles[i].ShapeFile() && EqualsNoCase(text_styles[i].name, name)) return static_cast<std::int64_t>(i);
  return -1;
}

const EntityExtras& Document::ExtrasOf(const Entity& e) const {
  return e.extras < extras.size() ? extras[e.extras] : extras.front();
}

EntityExtras& Document::ExtrasFor(Entity& e) {
  // Entry 0 is shared by all entities without extras, so it must not be handed out for changing;
  // such an entity gets a new entry and its position is updated. The returned reference holds only
  // until the pool grows again.
  if (e.extras == 0 || e.extras >= extras.size()) {
    if (extras.size() >= std::numeric_limits<std::uint32_t>::max()) Fail(kOutOfRange);
    extras.emplace_back();
    e.extras = static_cast<std::uint32_t>(extras.size() - 1);
  }
  return extras[e.extras];
}

std::uint32_t Document::AddExtras(EntityExtras x) {
  if (x == EntityExtras{}) return 0;
  if (extras.size() >= std::numeric_limits<std::uint32_t>::max()) Fail(kOutOfRange);
  extras.push_back(std::move(x));
  return static_cast<std::uint32_t>(extras.size() - 1);
}

std::uint32_t Document::AddObject(DrawingObject o) {
  if (objects.size() >= std::numeric_limits<std::uint32_t>::max()) Fail(kOutOfRange);
  objects.push_back(std::move(o));
  return static_cast<std::uint32_t>(objects.size() - 1);
}

// The order of kNames must match StandardLinetypeIndex, since the result is used as a position in
// standard_linetypes.
int StandardLinetypeOf(std::string_view name) {
  static constexpr std::string_view kNames[] = {"BYBLOCK", "BYLAYER", "CONTINUOUS"};
  const std::string upper = UpperText(name);
  for (std::size_t i = 0; i < std::size(kNames); ++i)
    if (upper == kNames[i]) return static_cast<int>(i);
  return -1;
}

void Document::LeaveOutObject(std::string_view dxf_name) {
  for (auto& [name, n] : objects_left_out)
    if (name == dxf_name) {
      ++n;
      return;
    }
  objects_left_out.emplace_back(std::string(dxf_name), 1);
}

void Document::IndexLayers() const {
  LayerIndex& x = layer_index_;
  if (x.indexed > layers.size()) x = LayerIndex{};
  // emplace does not replace an existing key, so of several layers with equal names the first
  // stays in the index.
  for (; x.indexed < layers.size(); ++x.indexed) x.by_name.emplace(UpperText(layers[x.indexed].name), x.indexed);
}

std::int64_t Document::FindLayer(std::string_view name) const {
  // The shortcut compares the name exactly, case included, which avoids building an upper-cased
  // key. It also checks that the remembered layer still exists and still bears the name.
  LayerIndex& x = layer_index_;
  // Drawing calls ask for the current layer again and again.
  if (x.last_valid && x.last_name == name && x.last_layer < layers.size() && x.indexed <= layers.size() &&
      EqualsNoCase(layers[x.last_layer].name, name))
    return static_cast<std::int64_t>(x.last_layer);
  IndexLayers();
  const std::string key = UpperText(name);
  auto found = x.by_name.find(key);
  // Only a hit is verified against the layer's present name. A miss is answered with -1 and starts
  // no new index.
  if (found != x.by_name.end() && !EqualsNoCase(layers[found->second].name, name)) {
    x = LayerIndex{};  // a name changed in place: index again
    IndexLayers();
    found = x.by_name.find(key);
  }
  if (found == x.by_name.end()) return -1;
  x.last_name.assign(name);
  x.last_layer = found->second;
  x.last_valid = true;
  return static_cast<std::int64_t>(found->second);
}

LayerId Document::AddLayer(std::string name) {
  // A name that differs only in case returns the existing layer, whose spelling is kept.
  std::int64_t existing = FindLayer(name);
  if (existing >= 0) return static_cast<LayerId>(existing);
  if (layers.size() >= std::numeric_limits<std::uint32_t>::max()) Fail(kOutOfRange);  // Entity::layer
  layers.push_back(Layer{std::move(name)});
  return layers.size() - 1;
}

}  // namespace vx::drawing

namespace vx::drawing {

std::vector<std::string> RegisteredApplications(const Document& doc) {
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  // The set holds upper-cased names while the output keeps the first spelling met, so the order of
  // the calls below decides both position and spelling.
  auto add = [&](const std::string& name) {
    if (!name.empty() && seen.insert(UpperText(name)).second) out.push_back(name);
  };
  auto add_all = [&](const ExtendedData& data) {
    // Groups without items do not cause their application to be registered.
    for (const XDataGroup& g : data)
      if (!g.items.empty()) add(g.application);
  };
  add("ACAD");
  for (const std::string& a : doc.applications) add(a);
  for (const Layer& l : doc.layers) add_all(l.xdata);
  for (const Linetype& t : doc.linetypes) add_all(t.xdata);
  for (const Block& b : doc.blocks) add_all(b.xdata);
  for (const TextStyle& t : doc.text_styles) add_all(t.xdata);
  add_all(doc.model_space_xdata);
  add_all(doc.paper_space_xdata);
  for (const EntityExtras& x : doc.extras) add_all(x.xdata);
  return out;
}

std::string LinetypeNameOf(const Document& doc, std::int32_t line_style) {
  if (line_style == kLineStyleByLayer) return "ByLayer";
  if (line_style == kLineStyleByBlock) return "ByBlock";
  if (line_style >= kFirstFileLineStyle) {
    // With codes starting at 100, 102 means linetypes[2]. A position past the end is left to
    // LineStyleOf.
    const auto i = static_cast<std::size_t>(line_style - kFirstFileLineStyle);
    if (i < doc.linetypes.size()) return doc.linetypes[i].name;
  }
  return std::string(LineStyleOf(line_style).linetype);
}

bool HasMultileaders(const Document& doc) {
  auto any = [](const std::vector<Entity>& list) {
    for (const Entity& e : list)
      if (!e.expansion_part && Holds<MultileaderGeom>(e.geometry)) return true;
    return false;
  };
  if (any(doc.entities)) return true;
  for (const Block& b : doc.blocks)
    if (any(b.entities)) return true;
  return false;
}

}  // namespace vx::drawing
