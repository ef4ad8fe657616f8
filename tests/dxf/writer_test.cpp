/*
 * Writes sample documents with WriteDxf and checks the resulting text by reading it back as raw
 * groups, so a mistake the document reader might tolerate still shows. Records() turns a file into
 * a flat list of records in file order, each paired with its section, and the tests filter that
 * list by section and type. Handles, table names, hatch groups and layer names are then looked up
 * by group code. The last test covers input that must change form or be refused with CadError.
 */
#include "drawing/dxf/dxf_writer.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/error.h"
#include "drawing/dxf/group_reader.h"
#include "tests/dxf/sample_documents.h"

namespace vx::drawing::dxf {
namespace {

// A multimap, since a code may occur several times in one record. The lookups below suit codes
// expected once; where repeats matter, the handle test walks equal_range instead.
struct Record {
  std::string type;
  std::multimap<int, Group> groups;
  std::string Text(int code) const {
    auto it = groups.find(code);
    return it == groups.end() ? std::string() : std::string(it->second.text);
  }
  // The -999 for an absent group keeps it distinct from a written 0: a pattern hatch without group
  // 70 fails the comparison with 0 instead of passing.
  std::int64_t Int(int code) const {
    auto it = groups.find(code);
    return it == groups.end() ? -999 : it->second.integer;
  }
};

// Every record of a file (0 groups start one), with the section it is in. The groups' texts
// point into `file`, which must outlive the records.
std::vector<std::pair<std::string, Record>> Records(const std::string& file) {
  GroupReader in(file);
  std::vector<std::pair<std::string, Record>> out;
  std::string section;
  Group g;
  bool section_name_next = false;
  while (in.Next(g)) {
    if (g.code == 0) {
      if (g.text == "SECTION") section_name_next = true;
      // A SECTION record is stored before its name is known, so it first carries the previous
      // section's name; the group 2 that follows corrects it. ENDSEC keeps the name of the section
      // it closes.
      out.push_back({section, Record{std::string(g.text), {}}});
    } else if (section_name_next && g.code == 2) {
      section = std::string(g.text);
      out.back().first = section;  // the HEADER's variables are groups of this record
      section_name_next = false;
    } else if (!out.empty()) {
      // Groups ahead of the first 0 group have no record to join and are dropped.
      out.back().second.groups.emplace(g.code, g);
    }
  }
  return out;
}

// Handles are compared as numbers, because text order differs: "FF" sorts after "100", yet 255 is
// below 256. Text that does not start as a hexadecimal number makes stoull throw, which fails the
// test.
std::uint64_t HandleOf(const std::string& hex) { return std::stoull(hex, nullptr, 16); }

TEST(DxfWriter, HandlesAreUniqueOwnersExistAndTheSeedIsAboveThemAll) {
  for (const Document& doc : {test::DrawnDocument(), test::FileKindsDocument()}) {
    std::string file = WriteDxf(doc);
    auto records = Records(file);
    std::set<std::uint64_t> handles;
    std::uint64_t seed = 0;
    for (const auto& [section, r] : records) {
      // DIMSTYLE table entries carry their handle in 105, where other records use 5.
      for (int code : {5, 105}) {
        auto range = r.groups.equal_range(code);
        for (auto it = range.first; it != range.second; ++it) {
          // Under HEADER a group 5 is the value of $HANDSEED, the next free handle, so it must not
          // join the set of used ones.
          if (section == "HEADER") {
            seed = HandleOf(std::string(it->second.text));
            continue;
          }
          EXPECT_TRUE(handles.insert(HandleOf(std::string(it->second.text))).second)
              << "handle " << it->second.text << " twice";
        }
      }
    }
    ASSERT_FALSE(handles.empty());
    EXPECT_GT(seed, *handles.rbegin());
    std::string parent;  // the last POLYLINE or INSERT
    // A second pass, because an owner may stand later in the file than what it owns; the handle
    // set has to be complete first. An owner of 0 means none.
    for (const auto& [section, r] : records) {
      auto range = r.groups.equal_range(330);
      for (auto it = range.first; it != range.second; ++it) {
        std::uint64_t owner = HandleOf(std::string(it->second.text));
        EXPECT_TRUE(owner == 0 || handles.count(owner)) << r.type << " owned by missing " << it->second.text;
      }
      // The vertices and the end of a POLYLINE belong to it, the attributes and the end of
      // an INSERT to it.
      if (r.type == "POLYLINE" || r.type == "INSERT") parent = r.Text(5);
      if (r.type == "VERTEX" || r.type == "SEQEND" || r.type == "ATTRIB") {
        EXPECT_EQ(r.Text(330), parent) << r.type;
      }
    }
  }
}

TEST(DxfWriter, WritesR2000SectionsTablesAndSettings) {
  std::string file = WriteDxf(test::DrawnDocument());
  auto records = Records(file);
  std::vector<std::string> sections, tables;
  std::map<std::string, int> objects;
  for (const auto& [section, r] : records) {
    if (r.type == "SECTION") sections.push_back(section);
    if (r.type == "TABLE") tables.push_back(r.Text(2));
    if (section == "OBJECTS") ++objects[r.type];
  }
  EXPECT_EQ(sections, (std::vector<std::string>{"HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"}));
  EXPECT_EQ(tables, (std::vector<std::string>{"VPORT", "LTYPE", "LAYER", "STYLE", "VIEW", "UCS", "APPID",
                                              "DIMSTYLE", "BLOCK_RECORD"}));
  EXPECT_EQ(objects["LAYOUT"], 2);
  EXPECT_EQ(objects["MLINESTYLE"], 1);
  // The ASCII layout is matched exactly: codes right-aligned to three columns, values unpadded,
  // lines ending in CR LF.
  EXPECT_NE(file.find("$ACADVER\r\n  1\r\nAC1015\r\n"), std::string::npos);
  EXPECT_NE(file.find("$INSUNITS\r\n 70\r\n4\r\n"), std::string::npos);  // millimetres
  EXPECT_NE(file.find("$LTSCALE\r\n 40\r\n20\r\n"), std::string::npos);
  std::set<std::string> linetypes, layers;
  for (const auto& [section, r] : records) {
    if (r.type == "LTYPE") linetypes.insert(r.Text(2));
    if (r.type == "LAYER") layers.insert(r.Text(2));
  }
  EXPECT_EQ(linetypes, (std::set<std::string>{"ByBlock", "ByLayer", "Continuous", "VX_DASH", "VX_DOT",
                                              "VX_DASHDOT", "VX_DASHDOTDOT", "VX_INVISIBLE"}));
  EXPECT_EQ(layers, (std::set<std::string>{"0", "Contour", "Holes"}));
}

TEST(DxfWriter, MapsEachDrawnKindToItsRecords) {
  std::string file = WriteDxf(test::DrawnDocument());
  auto records = Records(file);
  std::vector<std::string> types;
  std::vector<Record> hatches;
  for (const auto& [section, r] : records) {
    if (section != "ENTITIES" || r.type == "SECTION" || r.type == "ENDSEC") continue;
    types.push_back(r.type);
    if (r.type == "HATCH") hatches.push_back(r);
  }
  std::vector<std::string> expected{"LINE", "LINE", "LINE", "LINE", "LINE", "ARC", "ARC", "ARC", "HATCH",
                                    "ELLIPSE", "ELLIPSE", "LWPOLYLINE", "HATCH"};
  // One outline and its fill per pattern code, in drawing order. With the pie and the rectangle,
  // the seven fills make the nine hatches expected below.
  for (int code = 1; code <= 7; ++code) expected.insert(expected.end(), {"LWPOLYLINE", "HATCH"});
  expected.insert(expected.end(), {"LWPOLYLINE", "TEXT"});
  EXPECT_EQ(types, expected);
  ASSERT_EQ(hatches.size(), 9u);
  // Pie and filled rectangle: solid in the fill colour; polygons: the pattern of their code.
  EXPECT_EQ(hatches[0].Text(2), "SOLID");
  EXPECT_EQ(hatches[0].Int(62), 5);
  EXPECT_EQ(hatches[1].Text(2), "SOLID");
  EXPECT_EQ(hatches[1].Int(62), 4);
  const char* patterns[] = {"SOLID", "LINE", "ANSI31", "ANSI31", "LINE", "NET", "ANSI37"};
  for (int code = 1; code <= 7; ++code) {
    // The first two hatches are the pie and the rectangle, so code 1 is at index 2 and code 7 at
    // index 8.
    const Record& h = hatches[static_cast<std::size_t>(code + 1)];
    EXPECT_EQ(h.Text(2), patterns[code - 1]) << code;
    EXPECT_EQ(h.Int(70), code == 1 ? 1 : 0) << code;
    EXPECT_EQ(h.Int(62), code + 1) << code;
    EXPECT_EQ(h.Int(93), 4) << "the repeated first vertex is not part of the boundary";
  }
}

TEST(DxfWriter, CleansNamesCadProgramsRefuseAndKeepsThemDistinct) {
  Document doc;
  doc.AddLayer("Tools/8");
  doc.AddLayer("Tools_8");
  doc.AddLayer("a:b");
  Entity e{LineGeom{{0, 0, 0}, {1, 1, 0}}};
  // Index 1 is "Tools/8", as layer "0" already holds index 0.
  e.layer = 1;
  doc.entities.push_back(e);
  std::string file = WriteDxf(doc);
  auto records = Records(file);
  std::vector<std::string> layers;
  std::string entity_layer;
  for (const auto& [section, r] : records) {
    if (r.type == "LAYER") layers.push_back(r.Text(2));
    if (r.type == "LINE") entity_layer = r.Text(8);
  }
  // "Tools/8" cleans to "Tools_8", which the next layer already bears, so that one gets the suffix
  // "_2". The entity's group 8 must follow the renaming, or the line would move to another layer.
  EXPECT_EQ(layers, (std::vector<std::string>{"0", "Tools_8", "Tools_8_2", "a_b"}));
  EXPECT_EQ(entity_layer, "Tools_8");
}

TEST(DxfWriter, FlatEllipsesBecomeLinesAndBadValuesFail) {
  Document doc;
  // With a height of 0 the ellipse has no minor axis, and one LINE takes its place.
  doc.entities.push_back(Entity{EllipseFromBox({5, 5, 0}, 10, 0)});
  std::string file = WriteDxf(doc);
  auto records = Records(file);
  int lines = 0;
  for (const auto& [section, r] : records) lines += r.type == "LINE";
  EXPECT_EQ(lines, 1);

  Document broken;
  broken.entities.push_back(Entity{LineGeom{{0, 0, 0}, {std::nan(""), 0, 0}}});
  EXPECT_THROW(WriteDxf(broken), CadError);
  Document dangling;
  Entity layerless{LineGeom{}};
  // The document has no layer at index 7. The line's geometry is left at its defaults, so the
  // layer index is what the writer has to refuse.
  layerless.layer = 7;
  dangling.entities.push_back(layerless);
  EXPECT_THROW(WriteDxf(dangling), CadError);
}

}  // namespace
}  // namespace vx::drawing::dxf
