/*
 * Turns a multileader of the document into the groups of a DXF record, and writes the style object
 * that such records name. MultileaderGroups takes the file's version, has Context write the nested
 * context data, which calls Leader for each root, and then writes the entity's own properties.
 * Text style names and block positions become handles through the WritePlan, so its handles must
 * be assigned before these functions run. Group codes recur with other meanings in the nested
 * parts, so a value is known by its place between the braces and the order of the writes matters.
 */
#include "drawing/dxf/multileader_writer.h"

namespace vx::drawing::dxf {

namespace {

// Each method has the top bit of its byte set, so a finished colour is negative as a signed 32-bit
// value: by layer is 0xC0000000, which is -1073741824.
constexpr std::uint32_t kMethodByLayer = 0xC0, kMethodByBlock = 0xC1, kMethodTrueColor = 0xC2, kMethodIndex = 0xC3;
// The standard style's sizes, as CAD programs make it.
constexpr double kStandardArrowSize = 4, kStandardTextHeight = 4, kStandardLandingGap = 2,
                 kStandardDoglegLength = 8, kStandardBreakSize = 3.75;
constexpr std::int64_t kLineweightByBlock = -2;

void Bool(GroupWriter& w, int code, bool v) { w.Int(code, v ? 1 : 0); }

// The STYLE record of a text style name (Standard's for a name the document lacks).
Handle TextStyleRecordOf(const Document& doc, const WritePlan& plan, const std::string& name) {
  // The position found in the document's styles is used as the position in the plan's handles, so
  // both lists must keep the same order. The size check covers a style for which the plan holds no
  // handle.
  const std::int64_t found = doc.FindTextStyle(name);
  return found >= 0 && static_cast<std::size_t>(found) < plan.text_styles.size()
             ? plan.text_styles[static_cast<std::size_t>(found)]
             : plan.style_standard;
}

// A position past the plan's block records gives handle 0, which names no record.
Handle BlockRecordOf(const WritePlan& plan, std::uint32_t block) {
  return block < plan.record_blocks.size() ? plan.record_blocks[block] : 0;
}

// Writes one root and its lines. Code 40 is the dogleg length in the root but the arrow size
// inside a line, so the root's own values have to stay outside the LEADER_LINE braces.
void Leader(GroupWriter& w, const WritePlan& plan, const MleaderRoot& r, bool since_2010) {
  w.Raw(302, "LEADER{");
  Bool(w, 290, r.has_landing_point);
  Bool(w, 291, r.has_dogleg);
  // The two flags above tell whether these points follow; a point is left out when its flag is 0.
  if (r.has_landing_point) w.Xyz(10, r.landing_point);
  if (r.has_dogleg) w.Xyz(11, r.dogleg_direction);
  // A root's breaks use codes 12 and 13, a line's breaks 11 and 12, so 12 is a start here and an
  // end there.
  for (const MleaderBreak& b : r.breaks) {
    w.Xyz(12, b.start);
    w.Xyz(13, b.end);
  }
  w.Int(90, r.index);
  w.Real(40, r.dogleg_length);
  for (const MleaderLine& l : r.lines) {
    w.Raw(304, "LEADER_LINE{");
    for (const Point& p : l.points) w.Xyz(10, p);
    for (const MleaderBreak& b : l.breaks) {
      w.Xyz(11, b.start);
      w.Xyz(12, b.end);
    }
    w.Int(91, l.index);
    // A line's own look is written from R2010 on; for older versions a line is just its points,
    // breaks and index.
    if (since_2010) {
      w.Int(170, l.type);
      w.Int(92, MleaderColorValue(l.color));
      w.Handle(340, LinetypeHandleOf(plan, l.line_style));
      w.Int(171, l.lineweight);
      w.Real(40, l.arrow_size);
      w.Handle(341, BlockRecordOf(plan, l.arrow));
      w.Int(93, l.overrides);
    }
    w.Raw(305, "}");
  }
  if (since_2010) w.Int(271, r.attach_direction);
  w.Raw(303, "}");
}

// Writes the content and geometry between CONTEXT_DATA{ and its closing brace. The text and block
// parts are each announced by a flag (290 and 296) and are absent when it is 0, while the base
// point and axes follow in either case.
void Context(GroupWriter& w, const Document& doc, const WritePlan& plan, const MleaderContext& c, bool since_2010) {
  w.Raw(300, "CONTEXT_DATA{");
  w.Real(40, c.scale);
  w.Xyz(10, c.content_base);
  w.Real(41, c.text_height);
  w.Real(140, c.arrow_size);
  w.Real(145, c.landing_gap);
  w.Int(174, c.text_left);
  w.Int(175, c.text_right);
  w.Int(176, c.text_angle_type);
  w.Int(177, c.text_alignment);
  Bool(w, 290, c.has_text);
  if (c.has_text) {
    const MleaderText& t = c.text;
    w.Text(304, t.text);
    w.Xyz(11, t.normal);
    w.Handle(340, TextStyleRecordOf(doc, plan, t.style));
    w.Xyz(12, t.location);
    w.Xyz(13, t.direction);
    w.Real(42, t.rotation);
    w.Real(43, t.width);
    w.Real(44, t.height);
    w.Real(45, t.line_spacing_factor);
    w.Int(170, t.line_spacing_style);
    w.Int(90, MleaderColorValue(t.color));
    w.Int(171, t.alignment);
    w.Int(172, t.flow);
    w.Int(91, MleaderColorValue(t.background_color));
    w.Real(141, t.background_scale);
    w.Int(92, t.background_transparency);
    Bool(w, 291, t.background_fill);
    Bool(w, 292, t.background_mask);
    w.Int(173, t.column_type);
    Bool(w, 293, t.auto_height);
    w.Real(142, t.column_width);
    w.Real(143, t.column_gutter);
    Bool(w, 294, t.column_flow_reversed);
    // The sizes repeat one code with no count before them, so their number is known just from how
    // many 144 groups there are.
    for (double s : t.column_sizes) w.Real(144, s);
    Bool(w, 295, t.word_break);
  }
  Bool(w, 296, c.has_block);
  if (c.has_block) {
    const MleaderBlockContent& b = c.block;
    w.Handle(341, BlockRecordOf(plan, b.block));
    w.Xyz(14, b.normal);
    w.Xyz(15, b.location);
    w.Xyz(16, b.scale);
    w.Real(46, b.rotation);
    w.Int(93, MleaderColorValue(b.color));
    // The transform's numbers share code 47 too, so their order alone tells them apart.
    for (double v : b.transform) w.Real(47, v);
  }
  w.Xyz(110, c.base);
  w.Xyz(111, c.base_direction);
  w.Xyz(112, c.base_vertical);
  Bool(w, 297, c.normal_reversed);
  for (const MleaderRoot& r : c.roots) Leader(w, plan, r, since_2010);
  if (since_2010) {
    w.Int(272, c.text_bottom);
    w.Int(273, c.text_top);
  }
  w.Raw(301, "}");
}

}  // namespace

// Picks the method in order: a true colour of 0 or more wins over the index, then by layer, by
// block, and last a plain index. Index 1 gives 0xC3000001.
std::int32_t MleaderColorValue(const MleaderColor& c) {
  std::uint32_t v = 0;
  if (c.true_color >= 0) {
    const auto rgb = static_cast<std::uint32_t>(c.true_color);
    // The lowest and highest colour bytes change places and the middle one stays: 0x112233 becomes
    // 0xC2332211.
    v = kMethodTrueColor << 24 | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
  } else if (c.index == kColorByLayer) {
    v = kMethodByLayer << 24;
  } else if (c.index == kColorByBlock) {
    v = kMethodByBlock << 24;
  } else {
    // The mask keeps the index to one byte, so it cannot reach the method in the high byte.
    v = kMethodIndex << 24 | (static_cast<std::uint32_t>(c.index) & 0xFF);
  }
  return static_cast<std::int32_t>(v);
}

void MultileaderGroups(GroupWriter& w, const Document& doc, const WritePlan& plan, const MultileaderGeom& g) {
  const DxfVersion version = w.Version().version;
  // Versions are compared by order, so later ones get these groups as well.
  const bool since_2010 = version >= DxfVersion::kR2010;
  w.Raw(100, "AcDbMLeader");
  if (since_2010) w.Int(270, g.class_version);
  Context(w, doc, plan, g.context, since_2010);
  // The style is the standard one for each multileader, under the handle that StandardMleaderStyle
  // gives its object; both must use the same field of the plan.
  w.Handle(340, plan.mleaderstyle_standard);
  w.Int(90, g.overrides);
  w.Int(170, g.leader_type);
  w.Int(91, MleaderColorValue(g.line_color));
  w.Handle(341, LinetypeHandleOf(plan, g.line_style));
  w.Int(171, g.lineweight);
  Bool(w, 290, g.landing);
  Bool(w, 291, g.dogleg);
  w.Real(41, g.landing_distance);
  // Without an arrow block the group is left out altogether, unlike the arrow of a line in Leader,
  // whose handle is written even when it is 0. The content block below is treated like this one.
  if (g.arrow != kNoMleaderBlock) w.Handle(342, BlockRecordOf(plan, g.arrow));
  w.Real(42, g.arrow_size);
  w.Int(172, g.content_type);
  w.Handle(343, TextStyleRecordOf(doc, plan, g.text_style));
  w.Int(173, g.text_left);
  w.Int(95, g.text_right);
  w.Int(174, g.text_angle_type);
  w.Int(175, g.text_alignment);
  w.Int(92, MleaderColorValue(g.text_color));
  Bool(w, 292, g.text_frame);
  if (g.block != kNoMleaderBlock) w.Handle(344, BlockRecordOf(plan, g.block));
  w.Int(93, MleaderColorValue(g.block_color));
  w.Xyz(10, g.block_scale);
  w.Real(43, g.block_rotation);
  w.Int(176, g.block_connection);
  Bool(w, 293, g.annotative);
  // Each arrowhead is a pair of groups, 94 then 345, which must stay together as the list has no
  // count.
  for (const MleaderArrowhead& a : g.arrowheads) {
    Bool(w, 94, a.is_default);
    w.Handle(345, BlockRecordOf(plan, a.block));
  }
  // A label's attribute definition is one of the file read: its handle is not this file's.
  for (const MleaderBlockLabel& l : g.block_labels) {
    w.Handle(330, 0);
    w.Int(177, l.ui_index);
    w.Real(44, l.width);
    w.Text(302, l.text);
  }
  Bool(w, 294, g.text_direction_negative);
  w.Int(178, g.ipe_alignment);
  w.Int(179, g.justification);
  w.Real(45, g.scale_factor);
  if (since_2010) {
    w.Int(271, g.attach_direction);
    w.Int(272, g.attach_bottom);
    w.Int(273, g.attach_top);
  }
  if (version >= DxfVersion::kR2013) Bool(w, 295, g.text_extended);
}

// Writes a whole object, from its (0, type) group on, with fixed values; the plan supplies just
// the handles of the object, its owner, its linetype and its text style.
void StandardMleaderStyle(GroupWriter& w, const WritePlan& plan) {
  // The -1 means no true colour, so MleaderColorValue goes on to the index and gives 0xC1000000.
  // The line, text and block colours of the style share this value.
  const std::int32_t by_block = MleaderColorValue(MleaderColor{kColorByBlock, -1});
  w.Raw(0, "MLEADERSTYLE");
  w.Handle(5, plan.mleaderstyle_standard);
  w.Handle(330, plan.dict_mleaderstyle);
  w.Raw(100, "AcDbMLeaderStyle");
  w.Int(179, 2);
  w.Int(170, kMleaderTextContent);
  w.Int(171, 1);
  w.Int(172, 0);
  w.Int(90, 2);
  w.Real(40, 0);
  w.Real(41, 0);
  w.Int(173, kMleaderStraight);
  w.Int(91, by_block);
  w.Handle(340, plan.ltype_byblock);
  w.Int(92, kLineweightByBlock);
  w.Int(290, 1);
  w.Real(42, kStandardLandingGap);
  w.Int(291, 1);
  w.Real(43, kStandardDoglegLength);
  w.Raw(3, "Standard");
  w.Real(44, kStandardArrowSize);
  w.Raw(300, "");
  // The text style is the one TextStyleRecordOf falls back to, so its record must be in the file
  // under this handle.
  w.Handle(342, plan.style_standard);
  w.Int(174, 1);
  w.Int(178, 1);
  w.Int(175, 1);
  w.Int(176, 0);
  w.Int(93, by_block);
  w.Real(45, kStandardTextHeight);
  w.Int(292, 0);
  w.Int(297, 0);
  w.Real(46, kStandardTextHeight);
  w.Int(94, by_block);
  w.Real(47, 1);
  w.Real(49, 1);
  w.Real(140, 1);
  w.Int(293, 1);
  w.Real(141, 0);
  w.Int(294, 1);
  w.Int(177, 0);
  w.Real(142, 1);
  w.Int(295, 0);
  w.Int(296, 0);
  w.Real(143, kStandardBreakSize);
  w.Int(271, 0);
  w.Int(272, 9);
  w.Int(273, 9);
}

}  // namespace vx::drawing::dxf
