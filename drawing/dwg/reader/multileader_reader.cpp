// MULTILEADER entities into the document: the record's handles become names (style, text
// style) and positions in the block list (content and arrowhead blocks).
#include <cmath>

#include "drawing/dwg/objects/dictionary.h"
#include "drawing/dwg/objects/multileader.h"
#include "drawing/dwg/objects/table_entry.h"
#include "drawing/dwg/reader/entity_reader.h"
#include "drawing/dwg/reader/file_colors.h"

namespace vx::drawing::dwg {

namespace {

// A table record of which only the name is wanted.
struct NamedEntryObject {
  // Works only for records whose field list begins with the entry data; what follows the name is
  // left unread.
  TableEntry entry;
};
template <class IO>
void Fields(IO& io, NamedEntryObject& o) {
  EntryData(io, o.entry);
}

// An object of which only its owner is wanted.
struct OwnedObject {
  ObjectCommon common;
};
template <class IO>
void Fields(IO& io, OwnedObject& o) {
  // The owner lies in the handle stream, so the reader has to move there before ObjectHandles. The
  // fields of the object's own kind are passed over, which lets this list serve for any non-entity
  // object.
  ObjectData(io, o.common);
  io.HandleStream();
  ObjectHandles(io, o.common);
}

Point P(const Vec3& v) { return Point{v.x, v.y, v.z}; }

}  // namespace

namespace reading {

// Gives the name behind a handle, from the names_ cache when it was asked for before. A table
// record holds its own name; with dictionary_entry set, the way goes from the object to its owner
// and back through the owner's items. A null handle, a missing object or an unreadable record
// gives an empty name, so the entity that refers to it can still be read.
std::string EntityReader::NameOfHandle(std::uint64_t handle, bool dictionary_entry) {
  if (handle == 0) return {};
  auto known = names_.find(handle);
  if (known != names_.end()) return known->second;
  std::string name;
  try {
    const std::ptrdiff_t at = objects_.FindNear(handle, -1);
    if (at >= 0 && !dictionary_entry) {
      name = Text(objects_.Read<NamedEntryObject>(static_cast<std::size_t>(at)).entry.name);
    } else if (at >= 0) {
      // A style kept in a dictionary is named by its entry there.
      const Handle owner = objects_.Read<OwnedObject>(static_cast<std::size_t>(at)).common.owner;
      // The owner is looked up without a hint, since it need not stand near the object. It may
      // turn out to be something other than a dictionary, so its type is tested before it is read
      // as one.
      const std::ptrdiff_t dict = objects_.FindNear(owner, -1);
      if (dict >= 0 && objects_.TypeAt(static_cast<std::size_t>(dict)) == kDictionary)
        for (const DictionaryItem& item : objects_.Read<DictionaryObject>(static_cast<std::size_t>(dict)).items)
          if (item.object == handle) name = Text(item.name);
    }
  } catch (const DwgFormatError&) {
  }
  // Empty names are kept too, so a damaged record is tried once and not again for each entity that
  // uses it. The key is the handle alone: a handle must be asked for with the same
  // dictionary_entry each time.
  names_.emplace(handle, name);
  return name;
}

namespace {

// Goes by the rules for non-entity objects, because a multileader stores its inner colours as
// CmColor; only the colour of the entity as a whole belongs to the common data.
MleaderColor ColorOf(const CmColor& c, Version v) {
  const FileColor f = ObjectColorOf(c, v);
  return MleaderColor{f.index, f.true_color};
}

std::vector<MleaderBreak> BreaksOf(const std::vector<MleaderBreakRecord>& list) {
  std::vector<MleaderBreak> out;
  for (const MleaderBreakRecord& b : list) out.push_back({P(b.start), P(b.end)});
  return out;
}

}  // namespace

// Reads the whole record first, then builds the geometry in a local value and moves it into the
// entity at the end. A record that cannot be read throws out of here before `e` or `next` is
// changed. The result is true whenever the read succeeds.
bool EntityReader::Multileader(std::size_t i, Entity& e, std::uint64_t& next) {
  // Files of CAD programs may hold a few bits more after the fields (2004, 2010 and later):
  // what is read must lie within the object's data, the rest is passed over.
  MultileaderObject o = objects_.Read<MultileaderObject>(i);
  // Without stored links the next entity is the one with the following handle: after 0x2A0 comes
  // 0x2A1.
  next = o.common.nolinks ? o.common.prefix.handle + 1 : o.common.next;
  SetAttributes(e, o.common);
  const Version v = objects_.FileVersion();
  // Turns a block handle into its position in the block list. A handle the table does not have
  // gives kNoMleaderBlock, so a lost arrowhead or content block does not lose the leader.
  auto block_of = [&](Handle h) {
    auto it = tables_.blocks.find(h);
    return it == tables_.blocks.end() ? kNoMleaderBlock : it->second;
  };
  MultileaderGeom g;
  g.class_version = o.class_version;
  const MleaderContextRecord& c = o.context;
  MleaderContext& x = g.context;
  // Roots and lines are filled in place through references to the element just added. That holds
  // because neither list grows again until the next turn of its own loop.
  for (const MleaderRootRecord& r : c.roots) {
    MleaderRoot& root = x.roots.emplace_back();
    root.has_landing_point = r.has_landing_point, root.has_dogleg = r.has_dogleg;
    root.landing_point = P(r.landing_point), root.dogleg_direction = P(r.dogleg_direction);
    root.breaks = BreaksOf(r.breaks);
    root.index = r.index;
    root.dogleg_length = r.dogleg_length;
    root.attach_direction = r.attach_direction;
    for (const MleaderLineRecord& l : r.lines) {
      MleaderLine& line = root.lines.emplace_back();
      for (const Vec3& p : l.points) line.points.push_back(P(p));
      line.breaks = BreaksOf(l.breaks);
      line.index = l.index;
      line.type = l.type;
      line.color = ColorOf(l.color, v);
      line.line_style = tables_.LineStyleOf(l.ltype);
      line.lineweight = static_cast<std::int32_t>(l.lineweight);
      line.arrow_size = l.arrow_size;
      line.arrow = block_of(l.arrow);
      line.overrides = l.overrides;
    }
  }
  x.scale = c.scale;
  x.content_base = P(c.content_base);
  x.text_height = c.text_height, x.arrow_size = c.arrow_size, x.landing_gap = c.landing_gap;
  x.text_left = c.text_left, x.text_right = c.text_right;
  x.text_angle_type = c.text_angle_type, x.text_alignment = c.text_alignment;
  x.has_text = c.has_text;
  // Text wins when the record claims both kinds of content: has_text and has_block both set come
  // out as text only, and the block part below is skipped.
  x.has_block = !c.has_text && c.has_block;
  if (x.has_text) {
    const MleaderTextRecord& t = c.text;
    MleaderText& y = x.text;
    y.text = Text(t.text);
    y.normal = P(t.normal);
    // A text style is a table record and carries its own name, hence false here; the multileader
    // style further down is kept in a dictionary and is asked for with true.
    y.style = NameOfHandle(t.style, false);
    y.location = P(t.location), y.direction = P(t.direction);
    y.rotation = t.rotation, y.width = t.width, y.height = t.height;
    y.line_spacing_factor = t.line_spacing_factor;
    y.line_spacing_style = t.line_spacing_style;
    y.color = ColorOf(t.color, v);
    y.alignment = t.alignment, y.flow = t.flow;
    y.background_color = ColorOf(t.background_color, v);
    y.background_scale = t.background_scale;
    y.background_transparency = t.background_transparency;
    y.background_fill = t.background_fill, y.background_mask = t.background_mask;
    y.column_type = t.column_type;
    y.auto_height = t.auto_height;
    y.column_width = t.column_width, y.column_gutter = t.column_gutter;
    y.column_flow_reversed = t.column_flow_reversed;
    y.column_sizes = t.column_sizes;
    y.word_break = t.word_break, y.unknown = t.unknown;
  }
  if (x.has_block) {
    const MleaderBlockRecord& b = c.block;
    MleaderBlockContent& y = x.block;
    y.block = block_of(b.block);
    y.normal = P(b.normal), y.location = P(b.location), y.scale = P(b.scale);
    y.rotation = b.rotation;
    y.color = ColorOf(b.color, v);
    y.transform = b.transform;
  }
  // The base point and its directions belong to the context whatever its content is, so they are
  // taken outside the two branches.
  x.base = P(c.base), x.base_direction = P(c.base_direction), x.base_vertical = P(c.base_vertical);
  x.normal_reversed = c.normal_reversed;
  x.text_top = c.text_top, x.text_bottom = c.text_bottom;

  // From here on the values come from the record itself, no longer from its context. Both hold an
  // arrow size, text attachments and a text alignment, and the two sets are kept apart because
  // they may differ.
  g.style = NameOfHandle(o.style, true);
  g.overrides = o.overrides;
  g.leader_type = o.leader_type;
  g.line_color = ColorOf(o.line_color, v);
  g.line_style = tables_.LineStyleOf(o.line_ltype);
  g.lineweight = static_cast<std::int32_t>(o.lineweight);
  g.landing = o.landing, g.dogleg = o.dogleg;
  g.landing_distance = o.landing_distance;
  g.arrow = block_of(o.arrow);
  g.arrow_size = o.arrow_size;
  g.content_type = o.content_type;
  g.text_style = NameOfHandle(o.text_style, false);
  g.text_left = o.text_left, g.text_right = o.text_right;
  g.text_angle_type = o.text_angle_type, g.text_alignment = o.text_alignment;
  g.text_color = ColorOf(o.text_color, v);
  g.text_frame = o.text_frame;
  g.block = block_of(o.block);
  g.block_color = ColorOf(o.block_color, v);
  g.block_scale = P(o.block_scale);
  g.block_rotation = o.block_rotation;
  g.block_connection = o.block_connection;
  g.annotative = o.annotative;
  for (const MleaderArrowheadRecord& a : o.arrowheads) g.arrowheads.push_back({a.is_default, block_of(a.block)});
  // The attdef goes over as the record gives it, while the arrowheads' block handles above become
  // positions in the block list.
  for (const MleaderLabelRecord& l : o.labels) g.block_labels.push_back({l.attdef, Text(l.text), l.ui_index, l.width});
  g.text_direction_negative = o.text_direction_negative;
  g.ipe_alignment = o.ipe_alignment, g.justification = o.justification;
  g.scale_factor = o.scale_factor;
  g.attach_direction = o.attach_direction, g.attach_top = o.attach_top, g.attach_bottom = o.attach_bottom;
  g.text_extended = o.text_extended;
  // The context reference `x` points into `g`, so neither may be used after this move.
  e.geometry = std::move(g);
  return true;
}

}  // namespace reading

}  // namespace vx::drawing::dwg
