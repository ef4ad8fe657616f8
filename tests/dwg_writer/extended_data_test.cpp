// Extended data through every format we write: items of every code on entities and on layer,
// linetype and block records come back from each DWG version and from DXF as they were set,
// the applications registered; the entity properties kept beside them; the item codec's
// refusals of data that do not fit; every corpus drawing's extended data through a save.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>
#include <span>
#include <unordered_map>
#include <string>

#include "core/error.h"
#include "drawing/dwg/bits/bit_reader.h"
#include "drawing/dwg/objects/eed_records.h"
#include "drawing/dwg/reader/extended_data_reader.h"
#include "drawing/dwg/text/dwg_text.h"
#include "drawing/dwg/writer/dwg_writer.h"
#include "drawing/dwg/writer/modeler_versions.h"
#include "drawing/dwg/writer/multileader_versions.h"
#include "drawing/engine.h"
#include "drawing/files/files.h"
#include "drawing/model/lineweights.h"
#include "tests/support/corpus.h"

namespace vx::drawing {

// Items as failures show them: code and value.
void PrintTo(const XDataItem& i, std::ostream* os) {
  *os << i.code << ":";
  if (i.code >= xdata::kPoint && i.code <= xdata::kLastPoint) *os << i.point.x << "," << i.point.y << "," << i.point.z;
  else if (i.code >= xdata::kReal && i.code <= xdata::kLastReal) *os << i.real;
  else if (i.code == xdata::kInt16 || i.code == xdata::kInt32) *os << i.integer;
  else *os << '"' << i.text << '"';
}
void PrintTo(const XDataGroup& g, std::ostream* os) {
  *os << g.application << "[";
  for (const XDataItem& i : g.items) PrintTo(i, os), *os << " ";
  *os << "]";
}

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

XDataItem Item(std::int16_t code, std::string text) {
  XDataItem i;
  i.code = code;
  i.text = std::move(text);
  return i;
}

// Every kind of item, texts beyond ASCII and beyond code page 1252 among them.
std::vector<XDataItem> EveryItem() {
  return {XText("Bohrung \xC3\xA9\xE2\x82\xAC\xE4\xB8\xAD"),
          Item(xdata::kControl, "{"),
          XInt16(-12),
          XInt32(123456789),
          XReal(2.5),
          XReal(-0.125, 1041),
          XReal(3, 1042),
          XPoint(Point{1, 2, 3}),
          XPoint(Point{-4, 5.5, 0}, 1011),
          XPoint(Point{0, 0, 1}, 1013),
          Item(xdata::kLayerName, "Holes"),
          Item(xdata::kBinary, std::string("\x00\x01\xFF", 3)),
          Item(xdata::kHandle, "2A"),
          XText(""),
          Item(xdata::kControl, "}")};
}

// A drawing of the drawing calls whose entities, layer, linetype and block carry extended data.
Document Marked() {
  EngineDocument d;
  d.AddLayer("Holes");
  const EntityId line = d.AddLine(Point{0, 0, 0}, Point{100, 50, 0});
  d.SetExtendedData(line, "VX_CAM", EveryItem());
  d.SetExtendedData(line, "SECOND_APP", {XInt16(7)});
  const EntityId pie = d.AddArc(Point{20, 30, 0}, 3, 0, 2);  // an arc with its fill's hatch
  d.SetFillPattern(pie, 1);
  d.SetExtendedData(pie, "VX_CAM", {XText("pie")});
  const EntityId rect = d.AddRectangle(Point{5, 5, 0}, 20, 10);  // the hatch comes first here
  d.SetFillPattern(rect, 1);
  d.SetExtendedData(rect, "VX_CAM", {XText("rectangle")});
  d.SetExtendedData(d.AddText("T", Point{1, 1, 0}, 2.5), "vx_cam", {XReal(1)});  // the same application
  Document doc = d.Data();
  doc.layers[1].xdata = {XDataGroup{"VX_CAM", {XText("layer")}}};
  doc.layers[1].plot = false;
  doc.linetypes.push_back(Linetype{"PANEL_EDGE", "edge", {2, -1}, {XDataGroup{"VX_CAM", {XInt32(-1)}}}});
  Block b{"HOLE", Point{}, {}, {XDataGroup{"VX_BLOCKS", {XText("block")}}}};
  Entity circle{CircleGeom{Point{}, 4}};
  circle.extras = doc.AddExtras(EntityExtras{{XDataGroup{"VX_CAM", {XText("in a block")}}}});
  b.entities.push_back(circle);
  doc.blocks.push_back(std::move(b));
  return doc;
}

// The extended data of the entities that have any (a fill's hatch has none) and of every
// record and block, in order.
// `held`: whether the file saved holds a region, solid or body (each version holds some).
// The extended data a save holds: of every entity it writes (not of the kinds it leaves out:
// others and tables, bodies `held` refuses, multileaders unless the file `multileaders` holds),
// layers, linetypes and blocks.
std::vector<ExtendedData> AllXData(const Document& doc,
                                   const std::function<bool(const ModelerGeom&)>& held = [](const ModelerGeom&) { return true; },
                                   bool multileaders = true) {
  std::vector<ExtendedData> out;
  auto entities = [&](const std::vector<Entity>& list) {
    for (const Entity& e : list) {
      const ModelerGeom* body = AsIf<ModelerGeom>(&e.geometry);
      const bool left_out = Holds<OtherGeom>(e.geometry) || Holds<TableGeom>(e.geometry) ||
                            (!multileaders && Holds<MultileaderGeom>(e.geometry));
      if (!doc.ExtrasOf(e).xdata.empty() && !left_out && (body == nullptr || held(*body)))
        out.push_back(doc.ExtrasOf(e).xdata);
    }
  };
  entities(doc.entities);
  for (const Layer& l : doc.layers) out.push_back(l.xdata);
  for (const Linetype& t : doc.linetypes) out.push_back(t.xdata);
  for (const Block& b : doc.blocks) {
    out.push_back(b.xdata);
    entities(b.entities);
  }
  return out;
}

TEST(ExtendedData, EveryItemComesBackFromEveryVersionAndFromDxf) {
  const Document doc = Marked();
  std::vector<ExtendedData> want = AllXData(doc);
  want[3].front().application = "VX_CAM";  // the text's data are registered under the first spelling
  for (const dwg::WrittenVersion& v : dwg::kWrittenVersions) {
    SCOPED_TRACE(std::string(v.year));
    const Document back = ReadBack(FileBytes(doc, FileFormat::kDwg, SaveOptions{v.version}), "xdata.dwg");
    EXPECT_EQ(AllXData(back), want);
    EXPECT_EQ(back.applications, (std::vector<std::string>{"ACAD", "VX_CAM", "VX_BLOCKS", "SECOND_APP"}));
    EXPECT_FALSE(back.layers.at(1).plot) << "the layer that does not plot";
    EXPECT_TRUE(back.layers.at(0).plot);
  }
  const Document back = ReadBack(FileBytes(doc, FileFormat::kDxf), "xdata.dxf");
  EXPECT_EQ(AllXData(back), want);
  EXPECT_FALSE(back.layers.at(1).plot);
  EXPECT_EQ(back.applications, (std::vector<std::string>{"ACAD", "VX_CAM", "VX_BLOCKS", "SECOND_APP"}));
}

TEST(ExtendedData, TextsOfADrawingOfAnotherCodePageComeBack) {
  EngineDocument d;
  d.SetExtendedData(d.AddLine(Point{0, 0, 0}, Point{1, 0, 0}), "VX_CAM", {XText("\xD0\x9F\xD0\xB8\xD0\xBB\xD0\xB0")});
  Document doc = d.Data();
  doc.settings.code_page = 1251;  // Cyrillic: R2000 keeps the text in its bytes
  for (dwg::Version v : {dwg::Version::R2000, dwg::Version::R2018}) {
    const Document back = ReadBack(FileBytes(doc, FileFormat::kDwg, SaveOptions{v}), "cyrillic.dwg");
    EXPECT_EQ(back.ExtrasOf(back.entities.at(0)).xdata, doc.ExtrasOf(doc.entities[0]).xdata);
  }
}

TEST(ExtendedData, EntityPropertiesComeBackWhereTheVersionHoldsThem) {
  EngineDocument d;
  d.AddLine(Point{0, 0, 0}, Point{1, 0, 0});
  d.AddArc(Point{0, 0, 0}, 2, 0, 1);
  d.AddPolyline(VertexList{Point{0, 0, 0}, Point{1, 1, 0}, Point{2, 0, 0}});
  d.AddText("T", Point{1, 1, 0}, 2.5);
  Document doc = d.Data();
  EntityExtras x;
  x.linetype_scale = 2.5;
  x.transparency = 0x02000000 | 77;
  x.invisible = true;
  x.thickness = -1.5;
  x.lineweight = kLineweightByBlock;
  for (Entity& e : doc.entities) doc.ExtrasFor(e) = x;
  for (const dwg::WrittenVersion& v : dwg::kWrittenVersions) {
    SCOPED_TRACE(std::string(v.year));
    const Document back = ReadBack(FileBytes(doc, FileFormat::kDwg, SaveOptions{v.version}), "props.dwg");
    ASSERT_EQ(back.entities.size(), doc.entities.size());
    EntityExtras want = x;
    if (v.version < dwg::Version::R2004) want.transparency = kTransparencyByLayer;  // R2000 has none
    for (const Entity& e : back.entities) EXPECT_EQ(back.ExtrasOf(e), want);
  }
  const Document back = ReadBack(FileBytes(doc, FileFormat::kDxf), "props.dxf");
  ASSERT_EQ(back.entities.size(), doc.entities.size());
  for (const Entity& e : back.entities) EXPECT_EQ(back.ExtrasOf(e), x);
}

TEST(ExtendedData, LineweightsNoPenWidthStandsForComeBack) {
  for (std::int16_t lineweight : {kLineweightByBlock, kLineweightDefault, std::int16_t{0}}) {
    SCOPED_TRACE(lineweight);
    EngineDocument d;
    d.AddLine(Point{0, 0, 0}, Point{1, 0, 0});
    d.Data().ExtrasFor(d.Data().entities[0]).lineweight = lineweight;
    for (FileFormat f : {FileFormat::kDwg, FileFormat::kDxf}) {
      const Document back = ReadBack(FileBytes(d.Data(), f), "lineweight");
      EXPECT_EQ(back.ExtrasOf(back.entities.at(0)).lineweight, lineweight);
    }
    // A pen width set afterwards is the entity's lineweight.
    d.SetPenWidth(0, 2);
    const Document back = ReadBack(FileBytes(d.Data(), FileFormat::kDxf), "lineweight.dxf");
    EXPECT_EQ(back.ExtrasOf(back.entities.at(0)).lineweight, kLineweightByLayer);
    EXPECT_EQ(LineweightOfPenWidth(back.entities.at(0).pen_width), 50);
  }
}

TEST(ExtendedData, HostsSetAndRemoveTheDataOfAnApplication) {
  EngineDocument d;
  const EntityId line = d.AddLine(Point{0, 0, 0}, Point{1, 0, 0});
  EXPECT_TRUE(d.ExtendedDataOf(line).empty());
  d.SetExtendedData(line, "VX_CAM", {XText("a")});
  d.SetExtendedData(line, "VX_CAM", {XText("b")});
  ASSERT_EQ(d.ExtendedDataOf(line).size(), 1u);
  EXPECT_EQ(FindXData(d.ExtendedDataOf(line), "vx_cam")->items, std::vector<XDataItem>{XText("b")});
  d.SetExtendedData(line, "VX_CAM", {});
  EXPECT_TRUE(d.ExtendedDataOf(line).empty());
  // What no file could hold is refused.
  EXPECT_THROW(d.SetExtendedData(line, "", {XText("a")}), CadError);
  EXPECT_THROW(d.SetExtendedData(line, "A\nB", {XText("a")}), CadError);
  EXPECT_THROW(d.SetExtendedData(line, "VX", {Item(xdata::kApplication, "X")}), CadError);
  EXPECT_THROW(d.SetExtendedData(line, "VX", {Item(xdata::kControl, "[")}), CadError);
  EXPECT_THROW(d.SetExtendedData(line, "VX", {XReal(std::numeric_limits<double>::infinity())}), CadError);
  XDataItem wide = XInt16(0);
  wide.integer = 40000;
  EXPECT_THROW(d.SetExtendedData(line, "VX", {wide}), CadError);
  EXPECT_THROW(d.SetExtendedData(9, "VX", {XText("a")}), CadError);
  // A drawing without extended data registers ACAD alone.
  EngineDocument plain;
  plain.AddLine(Point{0, 0, 0}, Point{1, 0, 0});
  EXPECT_EQ(RegisteredApplications(plain.Data()), std::vector<std::string>{"ACAD"});
}

TEST(ExtendedData, ItemsThatDoNotFitTheirBlockAreRefused) {
  auto no_layer = [](dwg::Handle) { return std::string(); };
  constexpr std::uint16_t kAnsi1252 = 30;
  const CodePage& page = dwg::CodePageOfFile(kAnsi1252);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a text longer than the block", std::string("\x00\x05\x00\x1E" "ab", 6)},
      {"a point cut short", std::string("\x0A\x00\x00\x00\x00", 5)},
      {"a handle cut short", std::string("\x05\x01\x02", 3)},
      {"an unknown code", std::string("\x07\x00", 2)},
      {"bytes longer than the block", std::string("\x04\x09\x01", 3)},
  };
  for (const auto& c : cases)
    EXPECT_THROW(dwg::ItemsOfEed(c.bytes, dwg::Version::R2000, page, no_layer), dwg::DwgFormatError) << c.what;
  // An R2007 text counts UTF-16 units.
  EXPECT_EQ(dwg::ItemsOfEed(std::string("\x00\x01\x00\x41\x00", 5), dwg::Version::R2007, page, no_layer),
            std::vector<XDataItem>{XText("A")});
  EXPECT_THROW(dwg::ItemsOfEed(std::string("\x00\x02\x00\x41\x00", 5), dwg::Version::R2007, page, no_layer),
               dwg::DwgFormatError);
}

TEST(ExtendedData, BlocksThatCannotBeReadAreLeftOutWithANote) {
  const std::unordered_map<std::uint64_t, std::string> apps{{0x12, "ACAD"}, {0x40, "VX_CAM"}};
  const std::unordered_map<std::uint64_t, LayerId> layers;
  Document doc;
  std::vector<std::string> notes;
  const std::vector<dwg::EedBlock> eed{{0x40, std::string("\x46\x07\x00", 3)},   // 1070: 7
                                       {0x77, std::string("\x46\x01\x00", 3)},   // an application not registered
                                       {0x12, std::string("\x46\x01", 2)},        // a short cut short
                                       {0x40, std::string("\x47\x01\x00\x00\x00", 5)}};  // 1071: 1, the same application
  const ExtendedData x = dwg::reading::XDataOf(eed, dwg::Version::R2000, dwg::CodePageOfFile(30),
                                               dwg::reading::XDataNames{apps, layers}, doc, notes, 0x2E);
  EXPECT_EQ(x, (ExtendedData{XDataGroup{"VX_CAM", {XInt16(7), XInt32(1)}}}));
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0], "extended data of object 2E left out: application 77 is not registered");
  EXPECT_NE(notes[1].find("for ACAD left out"), std::string::npos) << notes[1];
}

// Every corpus drawing's extended data, as our reader takes them, through a save in each
// version family and in DXF (what independent readers find in those files is checked by the
// corpus conversion tests).
TEST(ExtendedData, CorpusDrawingsKeepTheirExtendedDataThroughASave) {
  std::size_t with_data = 0;
  for (const auto& path : testing::CorpusFiles({"AC1012", "AC1014", "AC1015", "AC1018", "AC1021", "AC1024", "AC1027", "AC1032"})) {
    SCOPED_TRACE(path.filename().string());
    Document doc;
    ASSERT_TRUE(OpenFile(doc, path.string()).ok);
    for (const ExtendedData& x : AllXData(doc)) with_data += !x.empty();
    for (dwg::Version v : {dwg::Version::R2000, dwg::Version::R2018}) {
      auto held = [v](const ModelerGeom& g) { return dwg::DwgHoldsModeler(g, v); };
      EXPECT_EQ(AllXData(ReadBack(FileBytes(doc, FileFormat::kDwg, SaveOptions{v}), "corpus.dwg")),
                AllXData(doc, held, dwg::DwgHoldsMultileaders(v)));
    }
    auto in_dxf = [](const ModelerGeom& g) { return HoldsDescription(g) && g.format == kModelerFormatSat; };
    // DXF 2000, which has no multileaders.
    EXPECT_EQ(AllXData(ReadBack(FileBytes(doc, FileFormat::kDxf), "corpus.dxf")), AllXData(doc, in_dxf, false));
  }
  EXPECT_GT(with_data, 1000u) << "the corpus holds thousands of entities and records with extended data";
}

}  // namespace
}  // namespace vx::drawing
