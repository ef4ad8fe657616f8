/*
 * Holds a multileader as plain records and moves it through an IO object with function templates,
 * so one list of calls sets the layout whichever way the IO works. Fields transfers the common
 * entity data, then the context through LeaderRoots and TextContent or BlockContent, then the
 * object's own properties. After HandleStream only handles follow, and ContextHandles walks the
 * roots and lines again. Counts and flags sent in the data decide how many handles come later, so
 * the data must be complete first. Tests on io.version pick the fields that a release has.
 */
#pragma once
// MULTILEADER (a class of its own, from 2004; "MLEADER"): its context data (leader roots with
// their lines, the text or block content, the base plane), then the properties its style gives
// unless it overrides them. The handles it holds among its data are filed, in the order they
// are met, in the handle stream after the entity's common handles: the data and the handle
// passes below walk the same structure.
#include <array>
#include <string>
#include <vector>

#include "drawing/dwg/objects/common.h"

namespace vx::drawing::dwg {

struct MleaderBreakRecord {
  Vec3 start, end;
};

// Before R2010 a line ends with its index, and the members from type on keep the values they
// already have. The ltype and arrow handles are not transferred with the other members but later,
// in ContextHandles.
struct MleaderLineRecord {
  std::vector<Vec3> points;
  std::vector<MleaderBreakRecord> breaks;
  std::uint32_t index = 0;
  // 2010+
  std::uint16_t type = 1;
  CmColor color;
  Handle ltype = 0;
  std::uint32_t lineweight = 0;
  double arrow_size = 0;
  Handle arrow = 0;
  std::uint32_t overrides = 0;
};

struct MleaderRootRecord {
  bool has_landing_point = true, has_dogleg = true;
  Vec3 landing_point, dogleg_direction{1, 0, 0};
  std::vector<MleaderBreakRecord> breaks;
  std::uint32_t index = 0;
  double dogleg_length = 0;
  std::vector<MleaderLineRecord> lines;
  std::uint16_t attach_direction = 0;  // 2010+
};

struct MleaderTextRecord {
  std::string text;
  Vec3 normal = kUnitZ;
  Handle style = 0;
  Vec3 location, direction{1, 0, 0};
  double rotation = 0, width = 0, height = 0, line_spacing_factor = 1;
  std::uint16_t line_spacing_style = 1;
  CmColor color;
  std::uint16_t alignment = 1, flow = 1;
  CmColor background_color;
  double background_scale = 1.5;
  std::uint32_t background_transparency = 0;
  bool background_fill = false, background_mask = false;
  std::uint16_t column_type = 0;
  bool auto_height = false;
  double column_width = 0, column_gutter = 0;
  bool column_flow_reversed = false;
  std::vector<double> column_sizes;
  bool word_break = true, unknown = false;
};

struct MleaderBlockRecord {
  Handle block = 0;
  Vec3 normal = kUnitZ, location, scale{1, 1, 1};
  double rotation = 0;
  CmColor color;
  std::array<double, 16> transform{};
};

// Text takes precedence over a block: when has_text is set, has_block is neither stored nor
// consulted, and the block record is left out. With both flags false the context has no content.
struct MleaderContextRecord {
  std::vector<MleaderRootRecord> roots;
  double scale = 1;
  Vec3 content_base;
  double text_height = 0, arrow_size = 0, landing_gap = 0;
  std::uint16_t text_left = 1, text_right = 1, text_angle_type = 1, text_alignment = 0;
  bool has_text = false, has_block = false;
  MleaderTextRecord text;
  MleaderBlockRecord block;
  Vec3 base, base_direction{1, 0, 0}, base_vertical{0, 1, 0};
  bool normal_reversed = false;
  std::uint16_t text_top = 9, text_bottom = 9;  // 2010+
};

// One arrowhead is transferred in two halves, is_default with the data and block with the handles,
// matched only by position in the list. The attdef of a label is split from its other fields in
// the same way.
struct MleaderArrowheadRecord {
  bool is_default = false;
  Handle block = 0;
};

struct MleaderLabelRecord {
  Handle attdef = 0;
  std::string text;
  std::uint16_t ui_index = 0;
  double width = 0;
};

// The text attachment, angle and alignment values, the arrow size and the text style occur both
// here and in the context. Each copy is transferred on its own and nothing here keeps the two
// equal, so a change to one must consider the other.
struct MultileaderObject {
  EntityCommon common;
  std::uint16_t class_version = 2;  // 2010+
  MleaderContextRecord context;
  Handle style = 0;
  std::uint32_t overrides = 0;
  std::uint16_t leader_type = 1;
  CmColor line_color;
  Handle line_ltype = 0;
  std::uint32_t lineweight = 0;
  bool landing = true, dogleg = true;
  double landing_distance = 0;
  Handle arrow = 0;
  double arrow_size = 0;
  std::uint16_t content_type = 2;
  Handle text_style = 0;
  std::uint16_t text_left = 1, text_right = 1, text_angle_type = 1, text_alignment = 0;
  CmColor text_color;
  bool text_frame = false;
  Handle block = 0;
  CmColor block_color;
  Vec3 block_scale{1, 1, 1};
  double block_rotation = 0;
  std::uint16_t block_connection = 0;
  bool annotative = false;
  std::vector<MleaderArrowheadRecord> arrowheads;  // up to 2007
  std::vector<MleaderLabelRecord> labels;          // up to 2007
  bool text_direction_negative = false;
  std::uint16_t ipe_alignment = 0, justification = 0;
  double scale_factor = 1;
  std::uint16_t attach_direction = 0, attach_top = 9, attach_bottom = 9;  // 2010+
  bool text_extended = false;                                              // 2013+
};

// A count (BL) and the list it sizes.
template <class IO, class T>
void Counted(IO& io, std::vector<T>& list) {
  // When writing, n carries the list's size out; when reading, BL replaces it with the stored
  // count and Items brings the list to that length. Only the count is transferred here, so the
  // caller must loop over the elements next: three points give a BL of 3, then three BD3 from the
  // caller.
  auto n = static_cast<std::uint32_t>(list.size());
  io.BL(n);
  io.Items(list, n);
}

template <class IO>
void Breaks(IO& io, std::vector<MleaderBreakRecord>& breaks) {
  Counted(io, breaks);
  for (MleaderBreakRecord& b : breaks) {
    io.BD3(b.start);
    io.BD3(b.end);
  }
}

template <class IO>
void LeaderRoots(IO& io, std::vector<MleaderRootRecord>& roots) {
  Counted(io, roots);
  for (MleaderRootRecord& r : roots) {
    io.B(r.has_landing_point);
    io.B(r.has_dogleg);
    // Both flags go before either vector because a reader decides from the flags just read. A
    // cleared flag means that no bits are present for its vector, which then keeps its earlier
    // value.
    if (r.has_landing_point) io.BD3(r.landing_point);
    if (r.has_dogleg) io.BD3(r.dogleg_direction);
    Breaks(io, r.breaks);
    io.BL(r.index);
    io.BD(r.dogleg_length);
    Counted(io, r.lines);
    for (MleaderLineRecord& l : r.lines) {
      Counted(io, l.points);
      for (Vec3& p : l.points) io.BD3(p);
      Breaks(io, l.breaks);
      io.BL(l.index);
      if (io.version >= Version::R2010) {
        io.BS(l.type);
        Cmc(io, l.color);
        io.BL(l.lineweight);
        io.BD(l.arrow_size);
        io.BL(l.overrides);
      }
    }
    // This follows all the lines of the root, not the root's other scalars, so it is found only
    // once every line has been consumed in full.
    if (io.version >= Version::R2010) io.BS(r.attach_direction);
  }
}

template <class IO>
void TextContent(IO& io, MleaderTextRecord& t) {
  io.TV(t.text);
  io.BD3(t.normal);
  io.BD3(t.location);
  io.BD3(t.direction);
  io.BD(t.rotation);
  io.BD(t.width);
  io.BD(t.height);
  io.BD(t.line_spacing_factor);
  io.BS(t.line_spacing_style);
  Cmc(io, t.color);
  io.BS(t.alignment);
  io.BS(t.flow);
  Cmc(io, t.background_color);
  io.BD(t.background_scale);
  io.BL(t.background_transparency);
  io.B(t.background_fill);
  io.B(t.background_mask);
  io.BS(t.column_type);
  io.B(t.auto_height);
  io.BD(t.column_width);
  io.BD(t.column_gutter);
  io.B(t.column_flow_reversed);
  Counted(io, t.column_sizes);
  for (double& s : t.column_sizes) io.BD(s);
  io.B(t.word_break);
  io.B(t.unknown);
}

template <class IO>
void BlockContent(IO& io, MleaderBlockRecord& b) {
  io.BD3(b.normal);
  io.BD3(b.location);
  io.BD3(b.scale);
  io.BD(b.rotation);
  Cmc(io, b.color);
  // The 16 values have a fixed number, so no count goes before them, unlike the lists sent through
  // Counted.
  for (double& v : b.transform) io.BD(v);
}

template <class IO>
void ContextData(IO& io, MleaderContextRecord& c) {
  LeaderRoots(io, c.roots);
  io.BD(c.scale);
  io.BD3(c.content_base);
  io.BD(c.text_height);
  io.BD(c.arrow_size);
  io.BD(c.landing_gap);
  io.BS(c.text_left);
  io.BS(c.text_right);
  io.BS(c.text_angle_type);
  io.BS(c.text_alignment);
  io.B(c.has_text);
  // The has_block bit exists only when has_text is false. Reading it in both cases would shift
  // every later field by one bit.
  if (c.has_text) {
    TextContent(io, c.text);
  } else {
    io.B(c.has_block);
    if (c.has_block) BlockContent(io, c.block);
  }
  io.BD3(c.base);
  io.BD3(c.base_direction);
  io.BD3(c.base_vertical);
  io.B(c.normal_reversed);
  if (io.version >= Version::R2010) {
    io.BS(c.text_top);
    io.BS(c.text_bottom);
  }
}

// The handles of the context data, in the order its data meet them.
template <class IO>
void ContextHandles(IO& io, MleaderContextRecord& c) {
  // No count is stored among the handles: the number follows from the roots and lines that
  // ContextData has filled. Two roots with one and two lines give six handles, a linetype and then
  // an arrow for each line. Before R2010 there are none.
  if (io.version >= Version::R2010)
    for (MleaderRootRecord& r : c.roots)
      for (MleaderLineRecord& l : r.lines) {
        io.H(l.ltype, RefCode::kHardPointer);
        io.H(l.arrow, RefCode::kHardPointer);
      }
  // The tests are in the same order as in ContextData, so a has_block left set beside has_text
  // adds no handle. Without content, no handle is taken.
  if (c.has_text) io.H(c.text.style, RefCode::kHardPointer);
  else if (c.has_block) io.H(c.block.block, RefCode::kSoftPointer);
}

template <class IO>
void Fields(IO& io, MultileaderObject& o) {
  EntityData(io, o.common);
  if (io.version >= Version::R2010) io.BS(o.class_version);
  ContextData(io, o.context);
  io.BL(o.overrides);
  io.BS(o.leader_type);
  Cmc(io, o.line_color);
  io.BL(o.lineweight);
  io.B(o.landing);
  io.B(o.dogleg);
  io.BD(o.landing_distance);
  io.BD(o.arrow_size);
  io.BS(o.content_type);
  io.BS(o.text_left);
  io.BS(o.text_right);
  io.BS(o.text_angle_type);
  io.BS(o.text_alignment);
  Cmc(io, o.text_color);
  io.B(o.text_frame);
  Cmc(io, o.block_color);
  io.BD3(o.block_scale);
  io.BD(o.block_rotation);
  io.BS(o.block_connection);
  io.B(o.annotative);
  // This group and the R2010 one below exclude each other, so a drawing holds exactly one of them.
  // Members of the group that is left out are not touched.
  if (io.version < Version::R2010) {
    Counted(io, o.arrowheads);
    for (MleaderArrowheadRecord& a : o.arrowheads) io.B(a.is_default);
    Counted(io, o.labels);
    for (MleaderLabelRecord& l : o.labels) {
      io.TV(l.text);
      io.BS(l.ui_index);
      io.BD(l.width);
    }
    io.B(o.text_direction_negative);
    io.BS(o.ipe_alignment);
    io.BS(o.justification);
    io.BD(o.scale_factor);
  }
  if (io.version >= Version::R2010) {
    io.BS(o.attach_direction);
    io.BS(o.attach_top);
    io.BS(o.attach_bottom);
  }
  if (io.version >= Version::R2013) io.B(o.text_extended);
  // From here on only handles are transferred, and their order is as binding as that of the data.
  // A new handle member needs its place below, not beside its data fields.
  io.HandleStream();
  EntityHandles(io, o.common);
  ContextHandles(io, o.context);
  io.H(o.style, RefCode::kHardPointer);
  io.H(o.line_ltype, RefCode::kHardPointer);
  io.H(o.arrow, RefCode::kHardPointer);
  io.H(o.text_style, RefCode::kHardPointer);
  io.H(o.block, RefCode::kHardPointer);
  if (io.version < Version::R2010) {
    // The blocks of all arrowheads come first, then the attdefs of all labels, as the two lists
    // lie in the data. Two arrowheads and one label give three handles.
    for (MleaderArrowheadRecord& a : o.arrowheads) io.H(a.block, RefCode::kHardPointer);
    for (MleaderLabelRecord& l : o.labels) io.H(l.attdef, RefCode::kSoftPointer);
  }
}

}  // namespace vx::drawing::dwg
