/*
 * Builds a multileader's geometry from its record in one pass over the groups. The same code means
 * different things in different sections, so the parser tracks whether it stands in the entity,
 * its context data, a leader root or a leader line, and hands each group to the method of that
 * section. Points arrive as separate x, y and z groups and are completed through a pointer kept
 * between groups. Handles of styles, linetypes and blocks are resolved through the names in the
 * read context, so those names, and the document's blocks, must be there before this runs.
 */
#include "drawing/dxf/multileader_reader.h"

#include <algorithm>

#include "core/text_case.h"
#include "drawing/model/aci.h"
#include "drawing/model/line_styles.h"

namespace vx::drawing::dxf {

namespace {

// A colour of the multileader's groups: the 32-bit value of an object colour, its method in
// the high byte.
constexpr std::uint32_t kMethodByLayer = 0xC0, kMethodByBlock = 0xC1, kMethodTrueColor = 0xC2;

// The cast keeps the low 32 bits, so a value stored as a negative number still works: -1073741824
// is 0xC0000000, by layer. The second member is the true colour, -1 for none.
MleaderColor ColorOf(std::int64_t raw) {
  const auto v = static_cast<std::uint32_t>(raw);
  switch (v >> 24) {
    case kMethodByLayer: return {kColorByLayer, -1};
    case kMethodByBlock: return {kColorByBlock, -1};
    case kMethodTrueColor: {
      // A true colour with its nearest standard colour, as the DWG reader gives it.
      const std::uint32_t r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
      // Red moves to the low byte: 0xC2FF8000 has r = FF, g = 80, b = 00 and gives 0x0080FF.
      const auto rgb = static_cast<std::int32_t>(r | g << 8 | b << 16);
      return {NearestAci(rgb), rgb};
    }
    // With any other method the low byte is taken as the colour index: 0xC3000005 gives 5.
    default: return {static_cast<std::int32_t>(v & 0xFF), -1};
  }
}

// Clamps rather than wraps: -1 becomes 0 and 70000 becomes 65535. U32 below keeps the low 32 bits
// instead, so that -1 becomes 0xFFFFFFFF.
std::uint16_t U16(const Group& g) { return static_cast<std::uint16_t>(std::clamp<std::int64_t>(g.integer, 0, 0xFFFF)); }
std::uint32_t U32(const Group& g) { return static_cast<std::uint32_t>(g.integer); }

class Parser {
 public:
  Parser(ReadContext& cx, MultileaderGeom& g) : cx_(cx), g_(g) {}

  void Run(std::span<const Group> groups) {
    for (const Group& p : groups) One(p);
  }

 private:
  // The sections nest: 300 opens the context and 301 closes it, 302 and 303 enclose a root, 304
  // and 305 a line.
  enum class Where { kEntity, kContext, kRoot, kLine };

  // Keys have the form "LTYPE:1F", with the handle in upper case. An unknown handle gives an empty
  // name.
  std::string RecordName(std::string_view table, std::string_view handle) const {
    auto it = cx_.record_names.find(std::string(table) + ":" + UpperText(handle));
    return it == cx_.record_names.end() ? std::string() : it->second;
  }
  // Goes from handle to name, then to the index of the block with that name, ignoring case. The
  // test for an empty name keeps an unresolved handle from matching a block without a name.
  std::uint32_t BlockOf(std::string_view handle) const {
    const std::string name = UpperText(RecordName("BLOCK_RECORD", handle));
    if (name.empty()) return kNoMleaderBlock;
    for (std::size_t i = 0; i < cx_.doc.blocks.size(); ++i)
      if (UpperText(cx_.doc.blocks[i].name) == name) return static_cast<std::uint32_t>(i);
    return kNoMleaderBlock;
  }
  // A handle that names no linetype falls back to the layer's line style.
  std::int32_t LineStyleOf(std::string_view handle) {
    const std::string name = RecordName("LTYPE", handle);
    return name.empty() ? kLineStyleByLayer : cx_.LinetypeOf(name);
  }

  // The x of a point; its y and z follow as code + 10 and code + 20.
  void X(Point& p, const Group& g) { p.x = g.real, point_ = &p, point_code_ = g.code; }
  // Takes the group if it continues the open point: after x in 11, code 21 is y and 31 is z. The z
  // closes the point; a point without z keeps the z it had.
  bool YZ(const Group& g) {
    if (point_ == nullptr) return false;
    if (g.code == point_code_ + 10) {
      point_->y = g.real;
      return true;
    }
    if (g.code == point_code_ + 20) {
      point_->z = g.real;
      point_ = nullptr;
      return true;
    }
    return false;
  }

  void One(const Group& p) {
    if (YZ(p)) return;
    // Any group that does not continue the point closes it. This also keeps point_ from dangling,
    // since the vectors it may point into grow only after this line.
    point_ = nullptr;
    // Read in every section, because the entity's groups ahead of the context are otherwise
    // skipped.
    if (p.code == 270) g_.class_version = U16(p);
    // The cast to void lets one statement change the section and leave the function.
    if (p.code == 300) return void(where_ = Where::kContext);
    if (p.code == 301) {
      after_context_ = true;
      return void(where_ = Where::kEntity);
    }
    // The section matters: outside the context, 302 is the text of a block label. Likewise 304
    // opens a line only within a root, and is the text content in the context.
    if (p.code == 302 && where_ == Where::kContext) {
      // The new element may move the earlier roots, which leaves line_ stale; it is not used again
      // before the next 304 sets it.
      root_ = &g_.context.roots.emplace_back();
      return void(where_ = Where::kRoot);
    }
    if (p.code == 303 && where_ == Where::kRoot) return void(where_ = Where::kContext);
    if (p.code == 304 && where_ == Where::kRoot) {
      line_ = &root_->lines.emplace_back();
      return void(where_ = Where::kLine);
    }
    if (p.code == 305 && where_ == Where::kLine) return void(where_ = Where::kRoot);
    switch (where_) {
      case Where::kLine: return Line(p);
      case Where::kRoot: return Root(p);
      case Where::kContext: return Context(p);
      // The entity's own properties follow its context data (what comes before them are the
      // groups every entity has).
      case Where::kEntity: if (after_context_) Own(p); return;
    }
  }

  void Line(const Group& p) {
    MleaderLine& l = *line_;
    switch (p.code) {
      case 10: return X(l.points.emplace_back(), p);
      case 11: return X(l.breaks.emplace_back().start, p);
      // An end belongs to the break last opened by 11. Without one it is dropped, and its y and z
      // fall through as unknown codes.
      case 12: if (!l.breaks.empty()) X(l.breaks.back().end, p); return;
      case 91: l.index = U32(p); return;
      case 170: l.type = U16(p); return;
      case 92: l.color = ColorOf(p.integer); return;
      case 340: l.line_style = LineStyleOf(p.text); return;
      // Not passed through U16, so negative lineweights keep their sign.
      case 171: l.lineweight = static_cast<std::int32_t>(p.integer); return;
      case 40: l.arrow_size = p.real; return;
      case 341: l.arrow = BlockOf(p.text); return;
      case 93: l.overrides = U32(p); return;
      default: return;
    }
  }

  void Root(const Group& p) {
    MleaderRoot& r = *root_;
    switch (p.code) {
      case 290: r.has_landing_point = p.integer != 0; return;
      case 291: r.has_dogleg = p.integer != 0; return;
      case 10: return X(r.landing_point, p);
      case 11: return X(r.dogleg_direction, p);
      case 12: return X(r.breaks.emplace_back().start, p);
      case 13: if (!r.breaks.empty()) X(r.breaks.back().end, p); return;
      case 90: r.index = U32(p); return;
      case 40: r.dogleg_length = p.real; return;
      case 271: r.attach_direction = U16(p); return;
      default: return;
    }
  }

  // Text and block content are both stored as they come, whichever of the two the leader uses;
  // has_text and has_block tell which applies.
  void Context(const Group& p) {
    MleaderContext& c = g_.context;
    MleaderText& t = c.text;
    MleaderBlockContent& b = c.block;
    switch (p.code) {
      case 40: c.scale = p.real; return;
      case 10: return X(c.content_base, p);
      case 41: c.text_height = p.real; return;
      case 140: c.arrow_size = p.real; return;
      case 145: c.landing_gap = p.real; return;
      case 174: c.text_left = U16(p); return;
      case 175: c.text_right = U16(p); return;
      case 176: c.text_angle_type = U16(p); return;
      case 177: c.text_alignment = U16(p); return;
      case 290: c.has_text = p.integer != 0; return;
      case 304: t.text = cx_.Decode(p.text); return;
      case 11: return X(t.normal, p);
      case 340: t.style = cx_.Decode(RecordName("STYLE", p.text)); return;
      case 12: return X(t.location, p);
      case 13: return X(t.direction, p);
      case 42: t.rotation = p.real; return;
      case 43: t.width = p.real; return;
      case 44: t.height = p.real; return;
      case 45: t.line_spacing_factor = p.real; return;
      case 170: t.line_spacing_style = U16(p); return;
      case 90: t.color = ColorOf(p.integer); return;
      case 171: t.alignment = U16(p); return;
      case 172: t.flow = U16(p); return;
      case 91: t.background_color = ColorOf(p.integer); return;
      case 141: t.background_scale = p.real; return;
      case 92: t.background_transparency = U32(p); return;
      case 291: t.background_fill = p.integer != 0; return;
      case 292: t.background_mask = p.integer != 0; return;
      case 173: t.column_type = U16(p); return;
      case 293: t.auto_height = p.integer != 0; return;
      case 142: t.column_width = p.real; return;
      case 143: t.column_gutter = p.real; return;
      case 294: t.column_flow_reversed = p.integer != 0; return;
      case 144: t.column_sizes.push_back(p.real); return;
      case 295: t.word_break = p.integer != 0; return;
      // Text wins over a block. This sees only a 290 that came earlier; ReadMultileader repeats
      // the test at the end for the other order.
      case 296: c.has_block = !c.has_text && p.integer != 0; return;
      case 341: b.block = BlockOf(p.text); return;
      case 14: return X(b.normal, p);
      case 15: return X(b.location, p);
      case 16: return X(b.scale, p);
      case 46: b.rotation = p.real; return;
      case 93: b.color = ColorOf(p.integer); return;
      // The matrix comes as repeated 47 groups, filled in file order; values beyond its size are
      // ignored.
      case 47: if (transform_ < b.transform.size()) b.transform[transform_++] = p.real; return;
      case 110: return X(c.base, p);
      case 111: return X(c.base_direction, p);
      case 112: return X(c.base_vertical, p);
      case 297: c.normal_reversed = p.integer != 0; return;
      case 272: c.text_bottom = U16(p); return;
      case 273: c.text_top = U16(p); return;
      default: return;
    }
  }

  // Reached only after 301, with its own meanings for codes: 90 is the override flags here but the
  // text colour in the context.
  void Own(const Group& p) {
    MultileaderGeom& g = g_;
    switch (p.code) {
      case 90: g.overrides = U32(p); return;
      case 170: g.leader_type = U16(p); return;
      case 91: g.line_color = ColorOf(p.integer); return;
      case 341: g.line_style = LineStyleOf(p.text); return;
      case 171: g.lineweight = static_cast<std::int32_t>(p.integer); return;
      case 290: g.landing = p.integer != 0; return;
      case 291: g.dogleg = p.integer != 0; return;
      case 41: g.landing_distance = p.real; return;
      case 342: g.arrow = BlockOf(p.text); return;
      case 42: g.arrow_size = p.real; return;
      case 172: g.content_type = U16(p); return;
      case 343: g.text_style = cx_.Decode(RecordName("STYLE", p.text)); return;
      case 173: g.text_left = U16(p); return;
      case 95: g.text_right = U16(p); return;
      case 174: g.text_angle_type = U16(p); return;
      case 175: g.text_alignment = U16(p); return;
      case 92: g.text_color = ColorOf(p.integer); return;
      case 292: g.text_frame = p.integer != 0; return;
      case 344: g.block = BlockOf(p.text); return;
      case 93: g.block_color = ColorOf(p.integer); return;
      case 10: return X(g.block_scale, p);
      case 43: g.block_rotation = p.real; return;
      case 176: g.block_connection = U16(p); return;
      case 293: g.annotative = p.integer != 0; return;
      // Each 94 starts an arrowhead, and the 345 after it names its block; a 345 with no arrowhead
      // yet is ignored.
      case 94: g.arrowheads.emplace_back().is_default = p.integer != 0; return;
      case 345: if (!g.arrowheads.empty()) g.arrowheads.back().block = BlockOf(p.text); return;
      // Each 330 starts a block label, which the 302, 177 and 44 that follow fill in. The handle
      // itself is not kept. The owner's 330 ahead of the context does not get here, as Own is not
      // yet called.
      case 330: label_ = &g.block_labels.emplace_back(); return;
      case 302: if (label_) label_->text = cx_.Decode(p.text); return;
      case 177: if (label_) label_->ui_index = U16(p); return;
      case 44: if (label_) label_->width = p.real; return;
      case 294: g.text_direction_negative = p.integer != 0; return;
      case 178: g.ipe_alignment = U16(p); return;
      case 179: g.justification = U16(p); return;
      case 45: g.scale_factor = p.real; return;
      case 271: g.attach_direction = U16(p); return;
      case 272: g.attach_bottom = U16(p); return;
      case 273: g.attach_top = U16(p); return;
      case 295: g.text_extended = p.integer != 0; return;
      default: return;
    }
  }

  ReadContext& cx_;
  MultileaderGeom& g_;
  Where where_ = Where::kEntity;
  MleaderRoot* root_ = nullptr;
  MleaderLine* line_ = nullptr;
  MleaderBlockLabel* label_ = nullptr;
  // Null except between the x of a point and its z.
  Point* point_ = nullptr;
  int point_code_ = 0;
  std::size_t transform_ = 0;
  // Tells the two stretches of kEntity apart: false before the context data, true once 301 has
  // been read.
  bool after_context_ = false;
};

}  // namespace

void ReadMultileader(ReadContext& cx, const Fields& f, Entity& e) {
  MultileaderGeom g;
  Parser(cx, g).Run(f.groups);
  // Settles the choice whatever the order of 290 and 296, so text and block are not both set.
  g.context.has_block = !g.context.has_text && g.context.has_block;
  // Moved only now that the parser, which holds pointers into g, is gone. If parsing throws, the
  // entity's geometry stays as it was.
  e.geometry = std::move(g);
}

}  // namespace vx::drawing::dxf
