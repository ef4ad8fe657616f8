// DXF files of every version the writer makes, ASCII and binary: each version's header,
// sections and tables, binary files holding the groups of the text ones, the texts' encoding,
// and R12's entity forms. (Other programs read them in tests/interop_dxf.)
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

#include <set>
#include <string>
#include <vector>

#include "drawing/dxf/dxf_reader.h"
#include "drawing/dxf/dxf_writer.h"
#include "drawing/dxf/group_reader.h"
#include "drawing/dxf/group_writer.h"
#include "drawing/files/json.h"
#include "drawing/model/extended_data.h"
#include "drawing/model/geometry.h"
#include "tests/dxf/sample_documents.h"

namespace vx::drawing::dxf {
namespace {

struct Pair {
  int code;
  std::string value;  // texts as they are, numbers as decimal text (reals to the last bit)
  friend bool operator==(const Pair&, const Pair&) = default;
};

// Binary chunks as the hexadecimal digits of an ASCII file.
std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (char c : bytes) {
    out += kDigits[static_cast<unsigned char>(c) >> 4];
    out += kDigits[static_cast<unsigned char>(c) & 0xF];
  }
  return out;
}

std::vector<Pair> GroupsOf(const std::string& file) {
  GroupReader in(file);
  std::vector<Pair> out;
  dxf::Group g;
  while (in.Next(g)) {
    switch (ValueTypeOf(g.code)) {
      case ValueType::kReal: out.push_back({g.code, RealText(g.real)}); break;
      case ValueType::kInteger:
      case ValueType::kBoolean: out.push_back({g.code, std::to_string(g.integer)}); break;
      case ValueType::kBinary: out.push_back({g.code, in.Binary() ? Hex(g.text) : std::string(g.text)}); break;
      default: out.push_back({g.code, std::string(g.text)});
    }
  }
  return out;
}

// The sections of a file, the tables, and the value of each header variable.
struct Outline {
  std::vector<std::string> sections, tables;
  std::vector<std::pair<std::string, Pair>> header;  // each variable with its first group
  std::set<int> codes;                                // every group code outside the header
  std::set<int> class_codes, block_record_codes;      // those of CLASS and BLOCK_RECORD records
  std::vector<std::string> entities;                  // the record types of ENTITIES
};

Outline OutlineOf(const std::string& file) {
  Outline o;
  std::string section;
  bool name_next = false;
  std::string variable, record;
  for (const Pair& g : GroupsOf(file)) {
    if (g.code == 0 && g.value == "SECTION") name_next = true;
    if (name_next && g.code == 2) {
      section = g.value;
      o.sections.push_back(section);
      name_next = false;
      continue;
    }
    if (section == "HEADER") {
      if (g.code == 9) variable = g.value;
      else if (!variable.empty()) o.header.push_back({variable, g}), variable.clear();
      continue;
    }
    if (g.code == 0 && g.value == "ENDSEC") section.clear();
    if (g.code == 0) record = g.value;
    o.codes.insert(g.code);
    if (record == "CLASS") o.class_codes.insert(g.code);
    if (record == "BLOCK_RECORD") o.block_record_codes.insert(g.code);
    if (section == "TABLES" && g.code == 2 && !o.tables.empty() && o.tables.back() == "?") o.tables.back() = g.value;
    if (section == "TABLES" && g.code == 0 && g.value == "TABLE") o.tables.push_back("?");
    if (section == "ENTITIES" && g.code == 0 && g.value != "ENDSEC") o.entities.push_back(g.value);
  }
  return o;
}

const Pair* Variable(const Outline& o, const std::string& name) {
  for (const auto& [n, g] : o.header)
    if (n == name) return &g;
  return nullptr;
}

TEST(DxfVersions, EachVersionHasItsHeaderSectionsAndTables) {
  const std::vector<std::string> r13_sections{"HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"};
  const std::vector<std::string> r13_tables{"VPORT", "LTYPE", "LAYER", "STYLE", "VIEW", "UCS", "APPID", "DIMSTYLE", "BLOCK_RECORD"};
  const struct {
    DxfVersion version;
    const char* acadver;
    int maintenance_code;  // 0: no $ACADMAINTVER
  } cases[] = {
      {DxfVersion::kR12, "AC1009", 0},     {DxfVersion::kR2000, "AC1015", 70}, {DxfVersion::kR2004, "AC1018", 70},
      {DxfVersion::kR2007, "AC1021", 70},  {DxfVersion::kR2010, "AC1024", 70}, {DxfVersion::kR2013, "AC1027", 70},
      {DxfVersion::kR2018, "AC1032", 90},
  };
  for (const auto& c : cases) {
    const Outline o = OutlineOf(WriteDxf(test::FileKindsDocument(), {c.version, false}));
    const bool r12 = c.version == DxfVersion::kR12;
    SCOPED_TRACE(c.acadver);
    ASSERT_NE(Variable(o, "$ACADVER"), nullptr);
    EXPECT_EQ(Variable(o, "$ACADVER")->value, c.acadver);
    const Pair* maintenance = Variable(o, "$ACADMAINTVER");
    EXPECT_EQ(maintenance ? maintenance->code : 0, c.maintenance_code);
    if (r12) {
      // No handles: the header says so, and no record has a handle, an owner or a subclass.
      EXPECT_EQ(o.sections, (std::vector<std::string>{"HEADER", "TABLES", "BLOCKS", "ENTITIES"}));
      EXPECT_EQ(o.tables, (std::vector<std::string>(r13_tables.begin(), r13_tables.end() - 1)));
      ASSERT_NE(Variable(o, "$HANDLING"), nullptr);
      EXPECT_EQ(Variable(o, "$HANDLING")->value, "0");
      for (const char* later : {"$HANDSEED", "$INSUNITS", "$CELWEIGHT", "$PSTYLEMODE"})
        EXPECT_EQ(Variable(o, later), nullptr) << later;
      for (int code : {5, 100, 102, 105, 330, 340, 350, 360, 370, 390}) EXPECT_EQ(o.codes.count(code), 0u) << code;
    } else {
      EXPECT_EQ(o.sections, r13_sections);
      EXPECT_EQ(o.tables, r13_tables);
      EXPECT_EQ(Variable(o, "$HANDLING"), nullptr);
      EXPECT_NE(Variable(o, "$HANDSEED"), nullptr);
      // CLASS records count their instances from 2004 (91); block records have their units from 2007.
      EXPECT_EQ(o.class_codes.count(91), c.version >= DxfVersion::kR2004 ? 1u : 0u);
      for (int code : {70, 280, 281})
        EXPECT_EQ(o.block_record_codes.count(code), c.version >= DxfVersion::kR2007 ? 1u : 0u) << code;
    }
  }
}

// A layer with extended data of every kind of value, a binary chunk among them.
Document WithExtendedData() {
  Document doc = test::FileKindsDocument();
  XDataItem chunk{xdata::kBinary, std::string("\x01\x00\xff\x7f", 4), {}, 0, 0};
  XDataItem text{xdata::kText, "note", {}, 0, 0};
  XDataItem point{xdata::kPoint, {}, {1, 2, 3}, 0, 0};
  XDataItem real{xdata::kReal, {}, {}, 0.25, 0};
  XDataItem small{xdata::kInt16, {}, {}, 0, -7};
  XDataItem large{xdata::kInt32, {}, {}, 0, 100000};
  SetXData(doc.layers[0].xdata, "VX_TEST", {chunk, text, point, real, small, large});
  return doc;
}

TEST(DxfVersions, BinaryFilesHoldTheGroupsOfTextFiles) {
  for (const Document& doc : {test::DrawnDocument(), test::FileKindsDocument(), WithExtendedData()}) {
    for (const DxfVersionInfo& v : kDxfVersions) {
      const std::string text = WriteDxf(doc, {v.version, false});
      const std::string binary = WriteDxf(doc, {v.version, true});
      ASSERT_EQ(binary.substr(0, kBinarySentinel.size()), kBinarySentinel);
      const std::vector<Pair> from_text = GroupsOf(text), from_binary = GroupsOf(binary);
      ASSERT_EQ(from_text.size(), from_binary.size()) << v.name;
      for (std::size_t i = 0; i < from_text.size(); ++i)
        ASSERT_EQ(from_text[i], from_binary[i]) << v.name << ": group " << i << " code " << from_text[i].code;
    }
  }
}

// Every version from R2000 on holds what R2000 holds: read back, the documents are alike.
TEST(DxfVersions, EveryVersionReadsBackAsR2000Does) {
  for (const Document& doc : {test::DrawnDocument(), test::FileKindsDocument()}) {
    Document r2000;
    ASSERT_TRUE(ReadDxf(r2000, WriteDxf(doc), "r2000.dxf").ok);
    for (const DxfVersionInfo& v : kDxfVersions) {
      if (v.version == DxfVersion::kR12) continue;
      for (bool binary : {false, true}) {
        Document back;
        const FileResult r = ReadDxf(back, WriteDxf(doc, {v.version, binary}), "v.dxf");
        ASSERT_TRUE(r.ok) << v.name << " " << r.message;
        EXPECT_EQ(r.message, "") << v.name;
        EXPECT_EQ(DocumentJson(back), DocumentJson(r2000)) << v.name << (binary ? " binary" : "");
      }
    }
  }
}

TEST(DxfVersions, TextsAreUtf8From2007AndEscapedBefore) {
  Document doc;
  doc.AddLayer("Maß \xce\xa9");
  TextGeom mt;
  // The 250-byte chunks of an MTEXT value must not cut a character of three bytes apart.
  const std::string value = std::string(249, 'M') + "\xe6\x97\xa5\xe6\x97\xa5 end";
  mt.text = doc.AddText(value);
  mt.height = 2;
  mt.layout = doc.AddTextLayout(MultilineLayoutOf(1, 0, kLineSpacingAtLeast, 1, 1));
  doc.entities.push_back(Entity{mt});
  for (const DxfVersionInfo& v : kDxfVersions) {
    if (v.version == DxfVersion::kR12) continue;
    const std::string file = WriteDxf(doc, {v.version, false});
    SCOPED_TRACE(v.name);
    EXPECT_EQ(file.find("\\U+") == std::string::npos, v.utf8);
    EXPECT_EQ(file.find("\xce\xa9") != std::string::npos, v.utf8);
    EXPECT_EQ(file.find("Ma\xc3\x9f") != std::string::npos, v.utf8);  // ß: UTF-8, or its code page 1252 byte
    EXPECT_EQ(file.find("Ma\xdf") != std::string::npos, !v.utf8);
    for (const Pair& g : GroupsOf(file)) {
      if (g.code != 3) continue;
      EXPECT_LE(g.value.size(), 250u);
      EXPECT_NE(static_cast<unsigned char>(g.value.back()) & 0xC0, 0xC0) << "a chunk ends inside a character";
    }
    Document back;
    ASSERT_TRUE(ReadDxf(back, file, "t.dxf").ok);
    ASSERT_EQ(back.layers.size(), 2u);
    EXPECT_EQ(back.layers[1].name, "Maß \xce\xa9");
    ASSERT_EQ(back.entities.size(), 1u);
    EXPECT_EQ(back.TextOf(As<TextGeom>(back.entities[0].geometry).text), value);
  }
}

TEST(DxfVersions, R12HasItsOwnEntityFormsAndSaysWhatItLeftOut) {
  const std::set<std::string> r12_kinds{"LINE", "ARC", "CIRCLE", "POINT", "POLYLINE", "VERTEX", "SEQEND",
                                        "TEXT", "SOLID", "TRACE", "INSERT", "ATTRIB", "ATTDEF"};
  const struct {
    Document doc;
    std::string warning;
  } cases[] = {
      // The solid pie, rectangle and square are drawn as R12 can; the six pattern fills are not.
      {test::DrawnDocument(), "6 fills of filled entities left out: DXF R12 has no hatch"},
      {test::FileKindsDocument(), "2 hatches written as boundary polylines: DXF R12 has no hatch"},
  };
  for (const auto& c : cases) {
    for (bool binary : {false, true}) {
      std::vector<std::string> warnings;
      const Outline o = OutlineOf(WriteDxf(c.doc, {DxfVersion::kR12, binary}, &warnings));
      for (const std::string& kind : o.entities) EXPECT_EQ(r12_kinds.count(kind), 1u) << kind;
      ASSERT_EQ(warnings.size(), 1u);
      EXPECT_EQ(warnings[0].rfind(c.warning, 0), 0u) << warnings[0];
    }
    std::vector<std::string> none;
    WriteDxf(c.doc, {DxfVersion::kR2018, false}, &none);
    EXPECT_TRUE(none.empty());
  }
}

// R12 has no SPLINE: a polyline through points along it, from the curve's start to its end;
// no XLINE or RAY: left out, and said so by kind.
TEST(DxfVersions, R12DrawsSplinesAsPolylinesAndLeavesOutConstructionLines) {
  Document doc;
  SplineGeom spline;  // a clamped cubic: from its first control point to its last
  spline.degree = 3;
  spline.control_points = {{0, 0, 2}, {10, 20, 2}, {30, -20, 2}, {40, 0, 2}};
  spline.knots = {0, 0, 0, 0, 1, 1, 1, 1};
  doc.entities.push_back(Entity{spline});
  doc.entities.push_back(Entity{XlineGeom{{0, 0, 0}, {1, 0, 0}}});
  doc.entities.push_back(Entity{RayGeom{{0, 0, 0}, {0, 1, 0}}});
  std::vector<std::string> warnings;
  const std::vector<Pair> groups = GroupsOf(WriteDxf(doc, {DxfVersion::kR12, false}, &warnings));
  std::vector<std::string> entities;
  std::vector<std::pair<double, double>> vertices;
  bool in_entities = false;
  for (std::size_t i = 0; i + 1 < groups.size(); ++i) {
    if (groups[i].code == 2 && groups[i].value == "ENTITIES") in_entities = true;
    if (!in_entities) continue;
    if (groups[i].code == 0 && groups[i].value == "ENDSEC") break;
    if (groups[i].code == 0) entities.push_back(groups[i].value);
    if (groups[i].code == 10 && !entities.empty() && entities.back() == "VERTEX")
      vertices.push_back({std::stod(groups[i].value), std::stod(groups[i + 1].value)});
  }
  ASSERT_GE(entities.size(), 3u);
  EXPECT_EQ(entities.front(), "POLYLINE");
  EXPECT_EQ(entities.back(), "SEQEND");
  ASSERT_GT(vertices.size(), 8u);
  EXPECT_EQ(vertices.front(), (std::pair<double, double>{0, 0}));
  EXPECT_EQ(vertices.back(), (std::pair<double, double>{40, 0}));
  EXPECT_NEAR(vertices[vertices.size() / 2].first, 20, 1e-9);  // the curve's middle, by symmetry
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "2 entities not written: RAY 1, XLINE 1 (DXF R12 has none)");
}

// Kinds R12 does not have are left out of an R12 file and named, by DXF name; the file has
// no record of them.
TEST(DxfVersions, R12NamesTheToleranceMultilineAndWipeoutItLeavesOut) {
  Document doc;
  doc.entities.push_back(Entity{ToleranceGeom{{1, 2, 0}, {1, 0, 0}, {0, 0, 1}, "{\\Fgdt;j}%%v0.1"}});
  MlineGeom mline;
  mline.style = "Standard";
  mline.vertices.resize(2);
  mline.vertices[1].point = {10, 0, 0};
  doc.entities.push_back(Entity{mline});
  doc.entities.push_back(Entity{WipeoutGeom{}});
  doc.entities.push_back(Entity{WipeoutGeom{}});
  std::vector<std::string> warnings;
  const std::string r12 = WriteDxf(doc, {DxfVersion::kR12, false}, &warnings);
  for (const char* type : {"TOLERANCE", "MLINE", "WIPEOUT"}) EXPECT_EQ(r12.find(type), std::string::npos) << type;
  EXPECT_EQ(warnings, (std::vector<std::string>{"4 entities not written: MLINE 1, TOLERANCE 1, WIPEOUT 2 (DXF R12 has none)"}));
  // A later version holds them all, with nothing to say.
  warnings.clear();
  std::map<std::string, int> records;
  for (const Pair& g : GroupsOf(WriteDxf(doc, {DxfVersion::kR2000, false}, &warnings)))
    if (g.code == 0) ++records[g.value];
  EXPECT_EQ(records["TOLERANCE"], 1);
  EXPECT_EQ(records["MLINE"], 1);
  EXPECT_EQ(records["WIPEOUT"], 2);
  EXPECT_TRUE(warnings.empty());
}

// R12 has one paper space: the active sheet is written, its viewports' views in their extended
// data (where R12 readers take them), and the save names the layouts it leaves out.
TEST(DxfVersions, R12KeepsTheActiveSheetAndNamesTheLayoutsItLeavesOut) {
  std::ifstream in(std::string(VX_SOURCE_DIR) + "/tests/data/paper_space/sheets.dxf", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Document doc;
  ASSERT_TRUE(ReadDxf(doc, bytes, "sheets.dxf").ok);
  ASSERT_EQ(doc.layouts.size(), 4u);
  std::vector<std::string> warnings;
  const std::string r12 = WriteDxf(doc, {DxfVersion::kR12, false}, &warnings);
  // (The file's named object dictionary holds dictionaries of its own, which R12 leaves out.)
  EXPECT_EQ(warnings, (std::vector<std::string>{"extension dictionaries and their XRECORDs left out: DXF R12 has no objects",
                                                "2 layouts not written: Details, Whole (DXF R12 has one paper space)"}));
  Document back;
  ASSERT_TRUE(ReadDxf(back, r12, "sheets_r12.dxf").ok);
  ASSERT_EQ(back.layouts.size(), 2u);
  const Layout& sheet = back.layouts[1];
  std::vector<const ViewportGeom*> views;
  for (const Entity& e : sheet.entities)
    if (const ViewportGeom* v = AsIf<ViewportGeom>(&e.geometry)) views.push_back(v);
  ASSERT_EQ(views.size(), 3u);
  // The turned viewport: 60 model units tall, 30 degrees, centred on (50, 50) of its view.
  EXPECT_DOUBLE_EQ(views[2]->view_height, 60);
  EXPECT_NEAR(views[2]->view_twist, kPi / 6, 1e-12);
  EXPECT_DOUBLE_EQ(views[2]->view_center_x, 50);
  // The first model viewport freezes HIDDEN, by name in the extended data.
  ASSERT_EQ(views[1]->frozen_layers.size(), 1u);
  EXPECT_EQ(back.layers[views[1]->frozen_layers[0]].name, "HIDDEN");
}

}  // namespace
}  // namespace vx::drawing::dxf
