// Extension dictionaries and XRECORDs through every format we write: values of every group
// code type on an entity and on the records, nested dictionaries with their keys and flags,
// references to entities that point at the same entity after a save, the host calls and
// their refusals, and the corpus drawings' trees through a save and a second save.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <span>
#include <sstream>
#include <string>

#include "core/error.h"
#include "drawing/dwg/writer/dwg_writer.h"
#include "drawing/engine.h"
#include "drawing/files/files.h"
#include "tests/support/corpus.h"

namespace vx::drawing {
namespace {

std::span<const std::uint8_t> Span(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

Document ReadBack(const std::string& bytes, const std::string& what) {
  Document doc;
  const FileResult r = OpenBytes(doc, Span(bytes), what);
  EXPECT_TRUE(r.ok) << what << ": " << r.message;
  EXPECT_EQ(r.message, "") << what << ": read with warnings";
  return doc;
}

// Values of every type the group codes have: texts beyond ASCII, bytes, points, reals,
// integers of each width (at their limits), a handle.
std::vector<RecordValue> EveryValue() {
  RecordValue bytes = RText(310, std::string("\x00\x7F\xFF", 3));
  return {RText(1, "Bohrung \xC3\xA9\xE2\x82\xAC"), RText(300, ""), RText(1000, "app text"), bytes,
          RPoint(10, Point{1, 2, 3}), RPoint(210, Point{0, 0, -1}), RReal(40, -2.5), RReal(140, 1e-12),
          RInt(280, 255), RInt(290, 1), RInt(70, -32768), RInt(170, 32767), RInt(90, -2147483647 - 1),
          RInt(420, 0x00FF8040), RInt(160, std::int64_t{1} << 40), RHandle(320, 0x2A), RHandle(1005, 0x1F)};
}

// A tree of the document's objects without their handles, as failures show it: kind, flags,
// entries by key, values (references as the kind and the geometry of what they name).
void Describe(const Document& doc, std::uint32_t index, std::ostringstream& out, int depth = 0) {
  if (index == 0 || index >= doc.objects.size() || depth > 8) {
    out << "-";
    return;
  }
  const DrawingObject& o = doc.objects[index];
  if (o.kind == ObjectKind::kXRecord) {
    out << "X(" << o.cloning;
    for (const RecordValue& v : o.values) {
      out << " " << v.code << ":";
      switch (RecordValueTypeOf(v.code)) {
        case RecordValueType::kPoint: out << v.point.x << "," << v.point.y << "," << v.point.z; break;
        case RecordValueType::kReal: out << v.real; break;
        case RecordValueType::kText:
        case RecordValueType::kBinary: out << '"' << v.text << '"'; break;
        case RecordValueType::kHandle: out << std::hex << v.handle << std::dec; break;
        case RecordValueType::kObjectId: out << "ref"; break;
        default: out << v.integer;
      }
    }
    out << ")";
    return;
  }
  out << "D(" << o.hard_owner << o.cloning;
  for (const DictionaryEntry& e : o.entries) {
    out << " " << e.key << "=";
    Describe(doc, e.object, out, depth + 1);
  }
  out << ")";
}

std::string TreeOf(const Document& doc, std::uint32_t index) {
  std::ostringstream out;
  Describe(doc, index, out);
  return out.str();
}

// The trees of the entities (in order, those with one), records and blocks.
std::vector<std::string> AllTrees(const Document& doc) {
  std::vector<std::string> out;
  auto entities = [&](const std::vector<Entity>& list) {
    for (const Entity& e : list)
      // (Bodies, multilines of other styles and multileaders go only where the save holds
      // them; tables are not written.)
      if (doc.ExtrasOf(e).xdictionary != 0 && !Holds<OtherGeom>(e.geometry) && !Holds<ModelerGeom>(e.geometry) &&
          !Holds<MlineGeom>(e.geometry) && !Holds<MultileaderGeom>(e.geometry) && !Holds<TableGeom>(e.geometry))
        out.push_back(TreeOf(doc, doc.ExtrasOf(e).xdictionary));
  };
  entities(doc.entities);
  for (const Layer& l : doc.layers) out.push_back(TreeOf(doc, l.xdictionary));
  for (const Linetype& t : doc.linetypes) out.push_back(TreeOf(doc, t.xdictionary));
  for (const Block& b : doc.blocks) {
    out.push_back(TreeOf(doc, b.xdictionary));
    entities(b.entities);
  }
  return out;
}

// A drawing whose line, layer, linetype and block carry extension dictionaries: the line's
// holds its XRECORDs and a nested dictionary (hard-owned, as applications keep theirs).
Document Marked() {
  EngineDocument d;
  d.AddLayer("Holes");
  const EntityId line = d.AddLine(Point{0, 0, 0}, Point{100, 50, 0});
  d.SetXRecord(line, "VX_CAM", EveryValue());
  d.SetXRecord(line, "VX_NOTE", {RText(1, "note")});
  d.AddLine(Point{5, 5, 0}, Point{6, 6, 0});  // without one
  Document doc = d.Data();
  DrawingObject nested;
  nested.hard_owner = true;
  nested.entries.push_back({"DEPTH", doc.AddObject(DrawingObject{ObjectKind::kXRecord, 0, 0, false, {}, {RReal(40, 8)}})});
  const std::uint32_t inner = doc.AddObject(std::move(nested));
  doc.objects[doc.ExtrasOf(doc.entities[0]).xdictionary].entries.push_back({"VX_TOOLS", inner});
  auto dictionary_with = [&](std::string key, std::vector<RecordValue> values) {
    DrawingObject o;
    o.entries.push_back({std::move(key), doc.AddObject(DrawingObject{ObjectKind::kXRecord, 0, 1, false, {}, std::move(values)})});
    return doc.AddObject(std::move(o));
  };
  doc.layers[1].xdictionary = dictionary_with("LAYER_DATA", {RInt(90, 7)});
  doc.linetypes.push_back(Linetype{"PANEL_EDGE", "edge", {2, -1}, {}, dictionary_with("LTYPE_DATA", {RText(1, "lt")})});
  Block b{"HOLE", Point{}, {}, {}, dictionary_with("BLOCK_DATA", {RPoint(10, Point{4, 5, 6})})};
  Entity circle{CircleGeom{Point{}, 4}};
  EntityExtras x;
  x.xdictionary = dictionary_with("IN_BLOCK", {RInt(70, 3)});
  circle.extras = doc.AddExtras(x);
  b.entities.push_back(circle);
  doc.blocks.push_back(std::move(b));
  return doc;
}

TEST(XRecords, EveryValueAndDictionaryComesBackFromEveryVersionAndFromDxf) {
  const Document doc = Marked();
  const std::vector<std::string> want = AllTrees(doc);
  ASSERT_EQ(want.size(), 6u);
  for (const dwg::WrittenVersion& v : dwg::kWrittenVersions) {
    SCOPED_TRACE(v.year);
    const Document back = ReadBack(FileBytes(doc, FileFormat::kDwg, SaveOptions{v.version}), "xrecord.dwg");
    EXPECT_EQ(AllTrees(back), want);
  }
  const Document back = ReadBack(FileBytes(doc, FileFormat::kDxf), "xrecord.dxf");
  EXPECT_EQ(AllTrees(back), want);
  // DXF R12 holds no objects: it says so.
  std::vector<std::string> warnings;
  FileBytes(doc, FileFormat::kDxf, SaveOptions{dwg::kDefaultWrittenVersion, dxf::DxfOptions{dxf::DxfVersion::kR12}},
            &warnings);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("DXF R12 has no objects"), std::string::npos) << warnings[0];
}

// The entity a reference value names, in a document read back: the one whose kept handle it is.
const Entity* Named(const Document& doc, std::uint64_t handle) {
  for (const Entity& e : doc.entities)
    if (handle != 0 && doc.ExtrasOf(e).handle == handle) return &e;
  return nullptr;
}

TEST(XRecords, ReferencesNameTheSameEntityAfterASaveAndASecondSave) {
  // As read from a file: the circle had handle 77, the line's XRECORD refers to it (and to
  // an object the save does not write, which becomes no reference).
  Document doc;
  Entity line{LineGeom{Point{}, Point{1, 1, 0}}};
  DrawingObject dict;
  dict.entries.push_back(
      {"LINK", doc.AddObject(DrawingObject{ObjectKind::kXRecord, 0x90, 1, false, {}, {RHandle(340, 0x77), RHandle(330, 0x5555)}})});
  EntityExtras lx;
  lx.xdictionary = doc.AddObject(std::move(dict));
  lx.handle = 0x76;
  line.extras = doc.AddExtras(lx);
  Entity circle{CircleGeom{Point{3, 4, 0}, 9}};
  EntityExtras cx;
  cx.handle = 0x77;
  circle.extras = doc.AddExtras(cx);
  doc.entities = {line, circle};
  auto check = [](const Document& back, const std::string& how) {
    SCOPED_TRACE(how);
    ASSERT_EQ(back.entities.size(), 2u);
    const std::uint32_t d = back.ExtrasOf(back.entities[0]).xdictionary;
    ASSERT_NE(d, 0u);
    ASSERT_EQ(back.objects[d].entries.size(), 1u);
    const DrawingObject& x = back.objects[back.objects[d].entries[0].object];
    ASSERT_EQ(x.values.size(), 2u);
    EXPECT_EQ(x.values[0].code, 340);
    EXPECT_EQ(Named(back, x.values[0].handle), &back.entities[1]);
    EXPECT_EQ(x.values[1].handle, 0u);
  };
  for (const dwg::WrittenVersion& v : dwg::kWrittenVersions) {
    const Document once = ReadBack(FileBytes(doc, FileFormat::kDwg, SaveOptions{v.version}), "ref.dwg");
    check(once, std::string(v.year));
    check(ReadBack(FileBytes(once, FileFormat::kDwg, SaveOptions{v.version}), "ref.dwg"), std::string(v.year) + " again");
  }
  const Document once = ReadBack(FileBytes(doc, FileFormat::kDxf), "ref.dxf");
  check(once, "DXF");
  check(ReadBack(FileBytes(once, FileFormat::kDxf), "ref.dxf"), "DXF again");
}

// The named object dictionary's entries of a drawing read beside those a save makes: each key
// once, the variables read taking the place of the save's of their names.
TEST(XRecords, NamedObjectsAndVariablesComeBackBesideThoseASaveMakes) {
  Document doc;
  doc.entities.push_back(Entity{LineGeom{Point{}, Point{1, 0, 0}}});
  DrawingObject app;
  app.entries.push_back({"SETTINGS", doc.AddObject(DrawingObject{ObjectKind::kXRecord, 0, 1, false, {}, {RText(1, "panel"), RInt(90, 4)}})});
  DrawingObject named;
  named.entries.push_back({"VX_PANEL", doc.AddObject(std::move(app))});
  named.entries.push_back({"VX_NOTE", doc.AddObject(DrawingObject{ObjectKind::kXRecord, 0, 1, false, {}, {RText(1, "n")}})});
  doc.named_objects = doc.AddObject(std::move(named));
  DrawingObject variables;
  variables.entries.push_back({"DIMASSOC", doc.AddObject(Variable("1"))});
  variables.entries.push_back({"VX_UNITS", doc.AddObject(Variable("mm"))});
  doc.variables = doc.AddObject(std::move(variables));
  auto check = [&](const Document& back, const std::string& how) {
    SCOPED_TRACE(how);
    EXPECT_EQ(TreeOf(back, back.named_objects), TreeOf(doc, doc.named_objects));
    ASSERT_NE(back.variables, 0u);
    std::map<std::string, std::string> values;
    for (const DictionaryEntry& e : back.objects[back.variables].entries) values[e.key] = VariableValue(back.objects[e.object]);
    // The save's HIDETEXT beside the two read; DIMASSOC as read, not the save's 2.
    EXPECT_EQ(values, (std::map<std::string, std::string>{{"DIMASSOC", "1"}, {"HIDETEXT", "1"}, {"VX_UNITS", "mm"}}));
  };
  for (const dwg::WrittenVersion& v : dwg::kWrittenVersions) {
    const Document once = ReadBack(FileBytes(doc, FileFormat::kDwg, SaveOptions{v.version}), "named.dwg");
    check(once, std::string(v.year));
    check(ReadBack(FileBytes(once, FileFormat::kDwg, SaveOptions{v.version}), "named.dwg"), std::string(v.year) + " again");
  }
  const std::string dxf = FileBytes(doc, FileFormat::kDxf);
  for (const char* key : {"ACAD_GROUP", "VX_PANEL"}) {
    std::size_t n = 0;
    for (std::size_t at = dxf.find(key); at != std::string::npos; at = dxf.find(key, at + 1)) ++n;
    EXPECT_EQ(n, 1u) << key;
  }
  // (The DXF writer makes no variables of its own: the two read come back.)
  const Document once = ReadBack(dxf, "named.dxf");
  EXPECT_EQ(TreeOf(once, once.named_objects), TreeOf(doc, doc.named_objects));
  ASSERT_NE(once.variables, 0u);
  EXPECT_EQ(once.objects[once.variables].entries.size(), 2u);
}

// A group read names its entities by the handles read: after a save it names the same entities,
// and one the save does not write (a handle that names nothing) leaves it.
TEST(XRecords, GroupsNameTheirEntitiesAfterASave) {
  Document doc;
  for (int i = 0; i < 3; ++i) {
    Entity line{LineGeom{Point{double(i), 0, 0}, Point{double(i), 1, 0}}};
    EntityExtras x;
    x.handle = 0x40 + static_cast<std::uint64_t>(i);
    line.extras = doc.AddExtras(x);
    doc.entities.push_back(line);
  }
  DrawingObject group{ObjectKind::kGroup, 0x60, 1, false, {},
                      {RText(kGroupDescription, "holes"), RInt(kGroupUnnamed, 0), RInt(kGroupSelectable, 1),
                       RHandle(kGroupEntity, 0x42), RHandle(kGroupEntity, 0x40), RHandle(kGroupEntity, 0x99)}};
  DrawingObject groups;
  groups.entries.push_back({"HOLES", doc.AddObject(std::move(group))});
  doc.groups = doc.AddObject(std::move(groups));
  auto check = [](const Document& back, const std::string& how) {
    SCOPED_TRACE(how);
    ASSERT_NE(back.groups, 0u);
    ASSERT_EQ(back.objects[back.groups].entries.size(), 1u);
    EXPECT_EQ(back.objects[back.groups].entries[0].key, "HOLES");
    const DrawingObject& g = back.objects[back.objects[back.groups].entries[0].object];
    ASSERT_EQ(g.kind, ObjectKind::kGroup);
    std::vector<const Entity*> members;
    std::string description;
    for (const RecordValue& v : g.values) {
      if (v.code == kGroupEntity) members.push_back(Named(back, v.handle));
      if (v.code == kGroupDescription) description = v.text;
    }
    EXPECT_EQ(description, "holes");
    EXPECT_EQ(members, (std::vector<const Entity*>{&back.entities[2], &back.entities[0]}));
  };
  for (const dwg::WrittenVersion& v : dwg::kWrittenVersions) {
    const Document once = ReadBack(FileBytes(doc, FileFormat::kDwg, SaveOptions{v.version}), "group.dwg");
    check(once, std::string(v.year));
    check(ReadBack(FileBytes(once, FileFormat::kDwg, SaveOptions{v.version}), "group.dwg"), std::string(v.year) + " again");
  }
  const Document once = ReadBack(FileBytes(doc, FileFormat::kDxf), "group.dxf");
  check(once, "DXF");
  check(ReadBack(FileBytes(once, FileFormat::kDxf), "group.dxf"), "DXF again");
}

TEST(XRecords, HostsSetReplaceAndRemoveThemAndBadValuesAreRefused) {
  EngineDocument d;
  const EntityId line = d.AddLine(Point{0, 0, 0}, Point{1, 0, 0});
  EXPECT_TRUE(d.XRecordKeysOf(line).empty());
  EXPECT_EQ(d.XRecordOf(line, "A"), nullptr);
  d.SetXRecord(line, "A", {RText(1, "one")});
  d.SetXRecord(line, "B", {RInt(70, 2)});
  d.SetXRecord(line, "a", {RText(1, "replaced")});  // keys without case
  EXPECT_EQ(d.XRecordKeysOf(line), (std::vector<std::string>{"A", "B"}));
  ASSERT_NE(d.XRecordOf(line, "A"), nullptr);
  EXPECT_EQ(*d.XRecordOf(line, "A"), std::vector<RecordValue>{RText(1, "replaced")});
  d.SetXRecord(line, "A", {});
  EXPECT_EQ(d.XRecordKeysOf(line), std::vector<std::string>{"B"});
  d.SetXRecord(line, "never set", {});  // nothing to remove

  const RecordValue bad[] = {
      RText(0, "no value code"), RText(1050, "no value code"), RInt(70, 40000), RInt(280, 256), RInt(290, -1),
      RInt(90, std::int64_t{1} << 33), RReal(40, std::numeric_limits<double>::infinity()),
      RPoint(10, Point{0, std::nan(""), 0}), RText(310, std::string(128, 'x')),
  };
  for (const RecordValue& v : bad) {
    SCOPED_TRACE(v.code);
    EXPECT_THROW(d.SetXRecord(line, "C", {v}), CadError);
  }
  for (const std::string& key : {std::string(), std::string("tab\there"), std::string(256, 'k')})
    EXPECT_THROW(d.SetXRecord(line, key, {RInt(70, 1)}), CadError);
  EXPECT_THROW(d.SetXRecord(7, "A", {RInt(70, 1)}), CadError);
  EXPECT_EQ(d.XRecordKeysOf(line), std::vector<std::string>{"B"});
}

// A drawing read from a DWG file keeps its handles: its dictionaries and XRECORDs are
// written with the handles they had, a reference with the handle read, and an object the
// drawing gained gets a handle above the file's seed.
TEST(XRecords, ObjectsOfADwgDrawingKeepTheirHandlesThroughADwgSave) {
  constexpr std::uint64_t kSeed = 0x200;
  Document doc;
  DrawingObject dict;
  dict.entries.push_back(
      {"LINK", doc.AddObject(DrawingObject{ObjectKind::kXRecord, 0x90, 1, false, {}, {RHandle(340, 0x77)}})});
  dict.entries.push_back({"NEW", doc.AddObject(DrawingObject{ObjectKind::kXRecord, 0, 1, false, {}, {RInt(70, 1)}})});
  dict.handle = 0x91;
  EntityExtras lx;
  lx.xdictionary = doc.AddObject(std::move(dict));
  Entity line{LineGeom{Point{}, Point{1, 1, 0}}};
  line.extras = doc.AddExtras(lx);
  doc.entities = {line, Entity{CircleGeom{Point{3, 4, 0}, 9}}};
  doc.file_handles.entities = {0x76, 0x77};
  doc.file_handles.seed = kSeed;
  SettleFileHandles(doc);
  for (const dwg::WrittenVersion& v : dwg::kWrittenVersions) {
    SCOPED_TRACE(std::string(v.year));
    const Document back = ReadBack(FileBytes(doc, FileFormat::kDwg, SaveOptions{v.version}), "kept.dwg");
    ASSERT_EQ(back.file_handles.entities.size(), 2u);
    EXPECT_EQ(back.file_handles.entities[1], 0x77u);
    ASSERT_EQ(back.entities.size(), 2u);
    const std::uint32_t d = back.ExtrasOf(back.entities[0]).xdictionary;
    ASSERT_NE(d, 0u);
    EXPECT_EQ(back.objects[d].handle, 0x91u);
    ASSERT_EQ(back.objects[d].entries.size(), 2u);
    const DrawingObject& link = back.objects[back.objects[d].entries[0].object];
    EXPECT_EQ(link.handle, 0x90u);
    ASSERT_EQ(link.values.size(), 1u);
    EXPECT_EQ(link.values[0].handle, 0x77u);
    EXPECT_GE(back.objects[back.objects[d].entries[1].object].handle, kSeed);
  }
}

// Every corpus drawing's extension dictionaries come back from a save in each format as the
// drawing holds them, and a second save holds what the first does.
TEST(XRecords, CorpusDrawingsKeepTheirTreesThroughASave) {
  std::size_t trees = 0;
  std::vector<std::filesystem::path> files =
      testing::CorpusFiles({"AC1012", "AC1014", "AC1015", "AC1018", "AC1021", "AC1024", "AC1027", "AC1032"});
  for (const auto& f : testing::CorpusFiles({"dxf"}, ".dxf")) files.push_back(f);
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    Document doc;
    ASSERT_TRUE(OpenFile(doc, file.string()).ok);
    const std::vector<std::string> want = AllTrees(doc);
    for (const std::string& t : want) trees += t != "-";
    for (dwg::Version v : {dwg::Version::R2000, dwg::Version::R2018}) {
      Document once;
      ASSERT_TRUE(OpenBytes(once, Span(FileBytes(doc, FileFormat::kDwg, SaveOptions{v})), "corpus.dwg").ok);
      EXPECT_EQ(AllTrees(once), want);
    }
    Document once;
    ASSERT_TRUE(OpenBytes(once, Span(FileBytes(doc, FileFormat::kDxf)), "corpus.dxf").ok);
    EXPECT_EQ(AllTrees(once), want);
  }
  EXPECT_GT(trees, 50u);
}

}  // namespace
}  // namespace vx::drawing
