// Reading real DWG files of the corpus: every R13 to 2018 file opens without warnings, with
// the entities, layers (their states and true colours) and blocks it holds; older versions are
// refused by name, and a failed open leaves the document as it was. (The comparisons with
// independent readers and between the versions of one drawing are the dwg_oracle_* and
// dwg_series_* tests.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include <unistd.h>

#include "drawing/dwg/bits/bit_reader.h"
#include "drawing/dwg/bits/crc16.h"
#include "drawing/dwg/container/dwg_file_map.h"
#include "drawing/dwg/reader/dwg_reader.h"
#include "drawing/dwg/writer/dwg_writer.h"
#include "drawing/dwg/reader/object_source.h"
#include "drawing/files/files.h"
#include "drawing/model/kinds.h"
#include "core/color.h"
#include "tests/support/corpus.h"

namespace vx::drawing {
namespace {

namespace fs = std::filesystem;

using testing::CorpusFile;
using testing::CorpusFiles;

std::vector<std::uint8_t> Bytes(const fs::path& p) { return testing::FileBytes(p); }

TEST(DwgReader, EveryCorpusFileOfR13To2018ReadsWithoutWarnings) {
  auto files = CorpusFiles({"AC1012", "AC1014", "AC1015", "AC1018", "AC1021", "AC1024", "AC1027", "AC1032"});
  ASSERT_GE(files.size(), 37u);
  for (const fs::path& f : files) {
    Document doc;
    dwg::ReadReport report;
    FileResult r = dwg::ReadDwg(doc, Bytes(f), f.string(), &report);
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_TRUE(report.warnings.empty()) << f << ": " << (report.warnings.empty() ? "" : report.warnings[0]);
    // One file of the corpus is an empty drawing.
    if (f.filename() != "acadsharp__sample_base_empty.dwg") {
      EXPECT_FALSE(doc.entities.empty()) << f;
    }
    EXPECT_EQ(doc.layers[0].name, "0") << f;
    EXPECT_EQ(report.version, f.parent_path().filename().string()) << f;
  }
}

TEST(DwgReader, SmallDrawingInModelSpaceChainOrder) {
  Document doc;
  dwg::ReadReport report;
  FileResult r = dwg::ReadDwg(doc, Bytes(CorpusFile("AC1015/libredwg__sample_2000.dwg")), "s.dwg", &report);
  ASSERT_TRUE(r.ok) << r.message;
  ASSERT_EQ(doc.entities.size(), 6u);
  std::vector<std::string> kinds;
  for (const Entity& e : doc.entities) kinds.emplace_back(KindText(e));
  EXPECT_EQ(kinds, (std::vector<std::string>{"VDCIRCLE", "VDTEXT", "VDPOLYLINE", "VDLINE", "VDLINE", "VDLINE"}));
  EXPECT_EQ(report.entity_handles, (std::vector<std::uint64_t>{0x8D, 0x8E, 0x8F, 0x90, 0x91, 0x92}));
  const auto& circle = std::get<CircleGeom>(doc.entities[0].geometry);
  EXPECT_DOUBLE_EQ(circle.radius, 20);
  EXPECT_EQ(doc.LayerNameOf(doc.entities[0]), "Tavolo 1");
  EXPECT_EQ(doc.entities[3].color, 3);
  EXPECT_EQ(doc.TextOf(std::get<TextGeom>(doc.entities[1].geometry).text), "Jen teksto simpla, cxu ne?");
  // The closed outline repeats its first vertex at the end.
  const auto& pl = std::get<PolylineGeom>(doc.entities[2].geometry);
  auto v = doc.VerticesOf(pl.vertices);
  ASSERT_EQ(v.size(), 5u);
  EXPECT_TRUE(pl.closed);
  EXPECT_EQ(v.front(), v.back());
}

TEST(DwgReader, OldStylePolylinesAndInsertsOfR13) {
  Document doc;
  FileResult r = dwg::ReadDwg(doc, Bytes(CorpusFile("AC1012/libredwg__example_r13.dwg")), "r13.dwg");
  ASSERT_TRUE(r.ok) << r.message;
  int polylines = 0, inserts = 0;
  for (const Entity& e : doc.entities) {
    if (const auto* p = std::get_if<PolylineGeom>(&e.geometry)) {
      ++polylines;
      EXPECT_GE(p->vertices.count, 2u);
    }
    if (const auto* i = AsIf<InsertGeom>(&e.geometry)) {
      ++inserts;
      ASSERT_LT(i->block, doc.blocks.size());
      EXPECT_FALSE(doc.blocks[i->block].name.empty());
    }
  }
  EXPECT_EQ(polylines, 12);
  EXPECT_EQ(inserts, 12);
  // Anonymous blocks carry their numbered names.
  bool numbered = false;
  for (const Block& b : doc.blocks) numbered |= b.name.size() > 2 && b.name.rfind("*D", 0) == 0;
  EXPECT_TRUE(numbered);
}

// A leader's annotation kind comes before its path kind: the R14 sample's leader is a spline to
// an MTEXT, as LibreDWG reads it (annot_type 0, path_type 1).
TEST(DwgReader, LeaderPathAndAnnotationKinds) {
  Document doc;
  ASSERT_TRUE(dwg::ReadDwg(doc, Bytes(CorpusFile("AC1014/libredwg__r14_Leader.dwg")), "leader.dwg").ok);
  const LeaderGeom* g = nullptr;
  for (const Entity& e : doc.entities)
    if (!g) g = AsIf<LeaderGeom>(&e.geometry);
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(g->spline);
  EXPECT_EQ(g->annotation, LeaderAnnotation::kText);
}

// The shapes and texts of complex linetypes, as LibreDWG (dwgread) and ezdxf read the ACadSharp
// sample: GAS_LINE's text "GAS" ends its second dash, ZIGZAG's shape 131 its second and third
// (the third turned half a turn). The DWG files hold the text in the record's text area (bytes
// of the code page up to 2004, UTF-16 from 2007); the DXF twin in its dash's groups.
TEST(DwgReader, ComplexLinetypeElements) {
  for (const char* file : {"AC1015/acadsharp__sample_AC1015.dwg", "AC1032/acadsharp__sample_AC1032.dwg",
                           "dxf/acadsharp__sample_AC1015_binary.dxf"}) {
    Document doc;
    ASSERT_TRUE(OpenFile(doc, CorpusFile(file).string()).ok) << file;
    auto find = [&](std::string_view name) -> const Linetype* {
      for (const Linetype& t : doc.linetypes)
        if (t.name == name) return &t;
      return nullptr;
    };
    const Linetype* gas = find("GAS_LINE");
    const Linetype* zigzag = find("ZIGZAG");
    ASSERT_TRUE(gas && zigzag) << file;
    // One element for each dash; the others draw nothing.
    ASSERT_GE(gas->elements.size(), 2u) << file;
    const LinetypeElement& text = gas->elements[1];
    EXPECT_TRUE(text.flags & kDashText);
    EXPECT_EQ(text.text, "GAS") << file;
    EXPECT_EQ(gas->elements[0].flags & (kDashText | kDashShape), 0) << file;
    EXPECT_DOUBLE_EQ(text.scale, 0.1);
    EXPECT_DOUBLE_EQ(text.x_offset, -0.1);
    EXPECT_DOUBLE_EQ(text.y_offset, -0.05);
    ASSERT_GE(zigzag->elements.size(), 3u) << file;
    for (std::uint32_t k = 0; k < 2; ++k) {
      const LinetypeElement& shape = zigzag->elements[k + 1];
      EXPECT_TRUE(shape.flags & kDashShape);
      EXPECT_EQ(shape.shape, 131);
      EXPECT_DOUBLE_EQ(shape.scale, 0.2);
      EXPECT_NEAR(shape.rotation, k * std::numbers::pi, 1e-12) << file;
      EXPECT_DOUBLE_EQ(shape.x_offset, k ? 0.2 : -0.2);
    }
  }
}

// The same layer table saved as R14, 2000, 2004, 2010, 2013 and 2018: the off bit (bit 2 in
// every form), frozen, locked, colour and a linetype of the file.
TEST(DwgReader, LayerStatesOfEveryVersion) {
  for (const char* file : {"AC1014/acadsharp__sample_AC1014.dwg", "AC1015/acadsharp__sample_AC1015.dwg",
                           "AC1018/acadsharp__sample_AC1018.dwg", "AC1024/acadsharp__sample_AC1024.dwg",
                           "AC1027/acadsharp__sample_AC1027.dwg", "AC1032/acadsharp__sample_AC1032.dwg"}) {
    Document doc;
    ASSERT_TRUE(dwg::ReadDwg(doc, Bytes(CorpusFile(file)), file).ok);
    auto layer = [&](const char* name) -> const Layer& {
      std::int64_t i = doc.FindLayer(name);
      EXPECT_GE(i, 0) << file << " " << name;
      return doc.layers[static_cast<std::size_t>(std::max<std::int64_t>(i, 0))];
    };
    EXPECT_TRUE(layer("Layer_Off").off) << file;
    EXPECT_FALSE(layer("Layer_Off").frozen) << file;
    EXPECT_TRUE(layer("Layer_Freeze").frozen) << file;
    EXPECT_FALSE(layer("Layer_Freeze").off) << file;
    EXPECT_TRUE(layer("Layer_Lock").locked) << file;
    EXPECT_FALSE(layer("Layer1").off) << file;
    EXPECT_EQ(layer("Layer_color_80").color, 80) << file;
    const Layer& dash = layer("Layer_Lt_dash");
    ASSERT_GE(dash.line_style, kFirstFileLineStyle) << file;
    ASSERT_LT(static_cast<std::size_t>(dash.line_style - kFirstFileLineStyle), doc.linetypes.size());
    EXPECT_FALSE(doc.linetypes[static_cast<std::size_t>(dash.line_style - kFirstFileLineStyle)].dashes.empty());
  }
}

// From 2004 colours may be true colours: an entity's RGB with the index the file gives, a
// layer's RGB with the nearest standard index (the one the 2000 save of the drawing holds).
TEST(DwgReader, TrueColoursOfEntitiesAndLayers) {
  for (const char* file : {"AC1018/acadsharp__color_samples_color_sample_AC1018.dwg",
                           "AC1032/acadsharp__color_samples_color_sample_AC1032.dwg"}) {
    Document doc;
    dwg::ReadReport report;
    ASSERT_TRUE(dwg::ReadDwg(doc, Bytes(CorpusFile(file)), file, &report).ok) << file;
    ASSERT_EQ(doc.entities.size(), 2u) << file;
    EXPECT_EQ(doc.entities[0].color, 82) << file;
    EXPECT_EQ(doc.entities[0].true_color, MakeRgb(52, 201, 24)) << file;
    EXPECT_EQ(doc.entities[1].color, 42) << file;
    EXPECT_EQ(doc.entities[1].true_color, kNoTrueColor) << file;
    const Layer& layer = doc.layers.at(static_cast<std::size_t>(doc.FindLayer("color_125_33_79")));
    EXPECT_EQ(layer.true_color, MakeRgb(125, 33, 79)) << file;
    EXPECT_EQ(layer.color, 247) << file;
    EXPECT_EQ(doc.layers.at(0).true_color, kNoTrueColor) << file;
  }
}

// From 2007 texts are UTF-16: characters beyond the code page come through as themselves (the
// angle of a dimension, "94" and a degree sign, in a dimension's block).
TEST(DwgReader, UnicodeTextsOf2007To2018) {
  for (const char* file : {"AC1021/acadsharp__sample_2007.dwg", "AC1024/acadsharp__sample_2010.dwg",
                           "AC1032/acadsharp__sample_2018.dwg"}) {
    Document doc;
    ASSERT_TRUE(dwg::ReadDwg(doc, Bytes(CorpusFile(file)), file).ok) << file;
    int degrees = 0;
    for (const Block& b : doc.blocks)
      for (const Entity& e : b.entities)
        if (const auto* t = std::get_if<TextGeom>(&e.geometry)) degrees += doc.TextOf(t->text) == "94\xC2\xB0";
    EXPECT_EQ(degrees, 2) << file;
  }
}

// The unit of a drawing ($INSUNITS, as its DXF twin of the corpus holds it) becomes the
// document's units per metre.
TEST(DwgReader, DrawingUnitOf2000To2018Files) {
  struct Case {
    const char* file;
    double units_per_metre;
  } cases[] = {{"AC1015/libredwg__example_2000.dwg", 1000}, {"AC1015/libredwg__2000_entities-2d.dwg", 1 / 0.0254},
               {"AC1018/libredwg__example_2004.dwg", 1000}, {"AC1021/libredwg__example_2007.dwg", 1000},
               {"AC1024/libredwg__example_2010.dwg", 1000},
               {"AC1027/libredwg__example_2013.dwg", 1000}, {"AC1032/libredwg__example_2018.dwg", 1000},
               {"AC1032/acadsharp__sample_AC1032.dwg", 1 / 0.0254}, {"AC1027/ezdxf__dim_linear_tutorial.dwg", 1}};
  for (const Case& c : cases) {
    Document doc;
    ASSERT_TRUE(dwg::ReadDwg(doc, Bytes(CorpusFile(c.file)), c.file).ok);
    EXPECT_NEAR(doc.settings.units_per_metre, c.units_per_metre, 1e-9) << c.file;
    EXPECT_EQ(doc.settings.linetype_scale, "") << c.file;
  }
}

// Versions before R13 are refused with a message that names the version.
TEST(DwgReader, OlderVersionsAreRefusedByName) {
  std::vector<std::uint8_t> r12(0x100, 0);
  std::copy_n("AC1009", 6, r12.begin());
  Document doc;
  FileResult r = dwg::ReadDwg(doc, r12, "old.dwg");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("old.dwg: AC1009 (AutoCAD R11/R12) files are not read"), std::string::npos) << r.message;
}

// A file of our DWG writer, patched as a hostile or damaged writer could have made it: every
// place where the bytes `from` stand (at any bit position, as raw values and text characters
// are stored) inside the objects of the given types (all objects when none are given) gets
// `to`, and the CRC of each object patched is made right again. Expects `count` places.
std::vector<std::uint8_t> Patched(std::vector<std::uint8_t> bytes, const std::string& from, const std::string& to,
                                  std::size_t count, std::initializer_list<std::uint16_t> types = {}) {
  auto get = [&](std::size_t bit) {  // the 8 bits from `bit` on, first bit highest
    const unsigned hi = bytes[bit / 8], lo = bit / 8 + 1 < bytes.size() ? bytes[bit / 8 + 1] : 0u;
    const unsigned shift = bit % 8;
    return static_cast<char>((hi << shift | lo >> (8 - shift)) & 0xFF);
  };
  auto put = [&](std::size_t bit, char v) {
    for (int k = 0; k < 8; ++k, ++bit) {
      const auto mask = static_cast<std::uint8_t>(0x80 >> (bit % 8));
      const bool one = (static_cast<unsigned char>(v) >> (7 - k)) & 1;
      bytes[bit / 8] = static_cast<std::uint8_t>(one ? bytes[bit / 8] | mask : bytes[bit / 8] & ~mask);
    }
  };
  const dwg::FileMap map = dwg::ReadFileMap(bytes);
  const dwg::reading::ObjectSource source(map);
  std::size_t places = 0;
  for (std::size_t i = 0; i < source.Count(); ++i) {
    if (types.size() > 0 && std::find(types.begin(), types.end(), source.TypeAt(i)) == types.end()) continue;
    const std::size_t offset = map.objects[i].offset;
    dwg::BitReader head(bytes.data(), offset * 8, bytes.size() * 8, map.version);
    const std::size_t size = head.MS(), data_begin = head.Position() / 8, data_end = data_begin + size;
    bool patched = false;
    for (std::size_t bit = data_begin * 8; bit + 8 * from.size() <= data_end * 8; ++bit) {
      bool same = true;
      for (std::size_t k = 0; k < from.size() && same; ++k) same = get(bit + 8 * k) == from[k];
      if (!same) continue;
      for (std::size_t k = 0; k < to.size(); ++k) put(bit + 8 * k, to[k]);
      patched = true;
      ++places;
    }
    if (!patched) continue;
    const std::uint16_t crc =
        dwg::Crc16(std::span<const std::uint8_t>(bytes).subspan(offset, data_end - offset), dwg::kCrcSeed);
    bytes[data_end] = static_cast<std::uint8_t>(crc & 0xFF);
    bytes[data_end + 1] = static_cast<std::uint8_t>(crc >> 8);
  }
  EXPECT_EQ(places, count) << from;
  return bytes;
}

std::vector<std::uint8_t> Written(const Document& doc) {
  const std::string written = dwg::WriteDwg(doc);
  return std::vector<std::uint8_t>(written.begin(), written.end());
}

std::string RawDouble(double v) {
  std::string raw(sizeof v, '\0');
  std::memcpy(raw.data(), &v, sizeof v);
  return raw;
}

// Before 2007 a character beyond code page 1252 is written as \U+XXXX escapes of its UTF-16
// units (two for one beyond the basic plane): a saved text reads back as it was, and an escape
// of a surrogate half without its partner reads as U+FFFD.
TEST(DwgReader, TextsBeyondTheCodePageComeBackFromAnR2000File) {
  const std::string texts[] = {"\xC3\x84 \xE2\x82\xAC \xE2\x86\x92 \xF0\x9F\x98\x80 \xE6\x97\xA5", "\\U+D83D alone",
                               "\\U+DE00 alone", "\\u+00b0"};
  const std::string expected[] = {texts[0], "\xEF\xBF\xBD alone", "\xEF\xBF\xBD alone", "\xC2\xB0"};
  Document doc;
  for (const std::string& t : texts)
    doc.entities.push_back(Entity{TextGeom{.text = doc.AddText(t), .point = {0, 0, 0}, .height = 1}});
  Document back;
  ASSERT_TRUE(dwg::ReadDwg(back, Written(doc), "texts.dwg").ok);
  ASSERT_EQ(back.entities.size(), std::size(texts));
  for (std::size_t i = 0; i < std::size(texts); ++i)
    EXPECT_EQ(back.TextOf(std::get<TextGeom>(back.entities[i].geometry).text), expected[i]) << i;
}

// A drawing of another code page is written in it (the header names it) and read back with
// every name and text as it was, in every version; the code page goes with the drawing into the
// next save. (That the strings are the code page's bytes LibreDWG confirms on the fixtures of
// tests/data/code_pages.)
TEST(DwgReader, NamesAndTextsOfADrawingsCodePageThroughEveryVersion) {
  const std::string layer = "\xD0\xA1\xD0\xBB\xD0\xBE\xD0\xB9 \xE5\xB1\x82-\xC3\x98" "10";  // Слой 层-Ø10
  const std::string block = "\xD0\x91\xD0\xBB\xD0\xBE\xD0\xBA \xF0\x9F\x98\x80";  // Блок 😀
  const std::string text = "\xD0\x9F\xD1\x80\xD0\xB8 \xE2\x86\x92 \\M+";                // При → \M+
  Document doc;
  doc.settings.code_page = 1251;
  const LayerId on = doc.AddLayer(layer);
  doc.blocks.push_back(Block{block, {}, {Entity{LineGeom{{0, 0, 0}, {1, 0, 0}}}}});
  InsertGeom insert;
  insert.block = 0;
  doc.entities.push_back(Entity{insert});
  Entity t{TextGeom{.text = doc.AddText(text), .point = {0, 0, 0}, .height = 1}};
  t.layer = static_cast<std::uint32_t>(on);
  doc.entities.push_back(t);
  constexpr std::uint8_t kAnsi1251 = 29;  // the file header's number of ANSI_1251
  for (const char* year : {"2000", "2004", "2010", "2013", "2018"}) {
    const dwg::Version version = *dwg::WrittenVersionOf(year);
    const std::string written = dwg::WriteDwg(doc, version);
    EXPECT_EQ(static_cast<std::uint8_t>(written[dwg::kFileCodePageAt]), kAnsi1251) << year;
    Document back;
    ASSERT_TRUE(dwg::ReadDwg(back, std::vector<std::uint8_t>(written.begin(), written.end()), "cp.dwg").ok) << year;
    EXPECT_EQ(back.settings.code_page, 1251) << year;
    ASSERT_EQ(back.layers.size(), 2u) << year;
    EXPECT_EQ(back.layers[1].name, layer) << year;
    ASSERT_EQ(back.blocks.size(), 1u) << year;
    EXPECT_EQ(back.blocks[0].name, block) << year;
    ASSERT_EQ(back.entities.size(), 2u) << year;
    const TextGeom& g = std::get<TextGeom>(back.entities[1].geometry);
    EXPECT_EQ(back.TextOf(g.text), text) << year;
    EXPECT_EQ(back.entities[1].layer, 1u) << year;
  }
}

// A value that is not a finite number skips its entity (or block) with a warning naming its
// handle, as the DXF reader does; the rest of the drawing reads and saves.
TEST(DwgReader, NonFiniteValuesSkipTheirEntityAndTheRestSaves) {
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN(), kInf = std::numeric_limits<double>::infinity();
  TextGeom text;
  text.point = {1, 2, 0};
  text.height = 3.125;
  const struct {
    Geometry geometry;
    double marked, hostile;
    const char* why;
  } cases[] = {
      {LineGeom{{1234.5678, 0, 0}, {1, 1, 0}}, 1234.5678, kNan, "entity"},
      {CircleGeom{{0, 0, 0}, 777.25}, 777.25, kInf, "entity"},
      {ArcGeom{{0, 0, 0}, 2, 0.123456, 1}, 0.123456, -kNan, "entity"},
      {text, 3.125, -kInf, "entity"},
      {InsertGeom{}, 4321.125, kNan, "block"},  // the block's base point
  };
  const fs::path dir = fs::temp_directory_path() / ("vx_dwg_nonfinite_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  for (const auto& c : cases) {
    Document doc;
    doc.AddText("marked");  // the text's, at position 0
    doc.blocks.push_back(Block{"B", Point{4321.125, 0, 0}, {Entity{LineGeom{{0, 0, 0}, {1, 0, 0}}}}});
    doc.entities.push_back(Entity{c.geometry});
    // A long line, so that the drawing's extents (in the header) hold no marked value.
    doc.entities.push_back(Entity{LineGeom{{-10000, -10000, 0}, {10000, 10000, 0}}});
    Document read;
    dwg::ReadReport report;
    FileResult r = dwg::ReadDwg(read, Patched(Written(doc), RawDouble(c.marked), RawDouble(c.hostile), 1), "nan.dwg", &report);
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_FALSE(report.warnings.empty()) << c.marked;
    const std::string expected = c.why == std::string("block") ? "its base point is not a finite number"
                                                                : "it holds a coordinate or size that is not a finite number";
    EXPECT_EQ(report.warnings[0].rfind(std::string(c.why) + " ", 0), 0u) << report.warnings[0];
    EXPECT_NE(report.warnings[0].find("skipped: " + expected), std::string::npos) << report.warnings[0];
    ASSERT_EQ(read.entities.size(), 1u) << c.marked;  // the second line (a block's insert goes with its block)
    EXPECT_EQ(std::get<LineGeom>(read.entities[0].geometry).end.x, 10000);
    for (const char* out : {"saved.dwg", "saved.dxf"}) {
      FileResult saved = SaveFile(read, (dir / out).string());
      EXPECT_TRUE(saved.ok) << out << ": " << saved.message;
    }
  }
  fs::remove_all(dir);
}

// Two anonymous blocks that a file names with their bare prefix ("*U", in the block record and
// in the block entity) come out with names of their own, numbered as CAD programs number them.
TEST(DwgReader, AnonymousBlocksOfOneBareNameGetNamesOfTheirOwn) {
  Document doc;
  for (const char* name : {"_U", "_V", "*U5"})
    doc.blocks.push_back(Block{name, Point{}, {Entity{LineGeom{{0, 0, 0}, {1, 0, 0}}}}});
  for (std::uint32_t b = 0; b < 3; ++b) {
    InsertGeom g;
    g.block = b;
    doc.entities.push_back(Entity{g});
  }
  // Our writer numbers a bare "*U" itself; this file says "*U" in the block records and block
  // entities of the first two blocks.
  const std::initializer_list<std::uint16_t> types{dwg::reading::kBlockHeader, dwg::reading::kBlock};
  std::vector<std::uint8_t> bytes = Patched(Written(doc), "_U", "*U", 2, types);
  bytes = Patched(bytes, "_V", "*U", 2, types);
  Document read;
  FileResult r = dwg::ReadDwg(read, bytes, "anon.dwg");
  ASSERT_TRUE(r.ok) << r.message;
  ASSERT_EQ(read.blocks.size(), 3u);
  EXPECT_EQ(read.blocks[0].name, "*U1");
  EXPECT_EQ(read.blocks[1].name, "*U2");
  EXPECT_EQ(read.blocks[2].name, "*U5");
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(As<InsertGeom>(read.entities.at(i).geometry).block, i);
}

TEST(OpenFile, FailureLeavesTheDocumentAsItWas) {
  Document doc;
  ASSERT_TRUE(OpenFile(doc, (CorpusFile("AC1015/libredwg__sample_2000.dwg")).string()).ok);
  doc.palette[5] = 0x123456;
  Document before = doc;
  fs::path tmp = fs::temp_directory_path() / ("vx_dwg_cut_" + std::to_string(::getpid()) + ".dwg");
  fs::path cut_2007 = fs::temp_directory_path() / ("vx_dwg_cut_2007_" + std::to_string(::getpid()) + ".dwg");
  for (auto [from, to] : {std::pair{"AC1015/libredwg__example_2000.dwg", tmp}, {"AC1021/libredwg__example_2007.dwg", cut_2007}}) {
    auto bytes = Bytes(CorpusFile(from));
    bytes.resize(bytes.size() / 3);
    std::ofstream(to, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  }
  for (std::string file : {std::string("/nonexistent/x.dwg"), cut_2007.string(), tmp.string()}) {
    FileResult r = OpenFile(doc, file);
    EXPECT_FALSE(r.ok) << file;
    EXPECT_NE(r.message.find(file), std::string::npos) << r.message;
    EXPECT_EQ(doc.entities.size(), before.entities.size());
    EXPECT_EQ(doc.layers.size(), before.layers.size());
    EXPECT_EQ(doc.palette, before.palette);
  }
  // A successful open replaces the content and keeps the palette: the file's colours are
  // standard indices, which the palette does not change.
  FileResult r = OpenFile(doc, (CorpusFile("AC1014/libredwg__r14_v.dwg")).string());
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(doc.entities.size(), 17u);
  EXPECT_EQ(doc.palette, before.palette);
  for (const Entity& e : doc.entities) EXPECT_TRUE(e.standard_colors);
  fs::remove(tmp);
  fs::remove(cut_2007);
}

TEST(OpenFile, ALoadedDrawingKeepsItsColoursWhenSavedAgain) {
  // A drawing made with the 16-colour palette that Init sets (entry 4 is red there) is saved,
  // opened and saved again: the red line stays red.
  Document drawn;
  drawn.palette[4] = 0x0000FF;
  Entity line{LineGeom{{0, 0, 0}, {10, 5, 0}}};
  line.color = 4;
  drawn.entities.push_back(line);
  const fs::path dir = fs::temp_directory_path() / ("vx_dwg_colours_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  ASSERT_TRUE(SaveFile(drawn, (dir / "a.dwg").string()).ok);
  Document loaded = drawn;
  ASSERT_TRUE(OpenFile(loaded, (dir / "a.dwg").string()).ok);
  ASSERT_EQ(loaded.entities.size(), 1u);
  EXPECT_EQ(StoredPalette()[static_cast<std::size_t>(loaded.entities[0].color)], 0x0000FF);
  ASSERT_TRUE(SaveFile(loaded, (dir / "b.dwg").string()).ok);
  Document again;
  ASSERT_TRUE(OpenFile(again, (dir / "b.dwg").string()).ok);
  EXPECT_EQ(again.entities.at(0).color, loaded.entities[0].color);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vx::drawing

namespace vx::drawing {
namespace {

// A read leaves its large buffers to the next (the file's bytes, the objects section, the
// object map; stale bytes and all): a drawing read after a larger one is read as it was
// before any.
TEST(DwgReader, AFileReadInTheBuffersALargerReadLeftIsReadTheSame) {
  const fs::path dir = fs::temp_directory_path() / ("vx_kept_buffers_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  constexpr int kLines = 40'000;  // sections of more than a kept buffer's least size
  auto lines = [](int count, double shift) {
    Document doc;
    for (int i = 0; i < count; ++i) {
      const double x = i % 1000 + shift, y = i / 1000;
      doc.entities.push_back(Entity{LineGeom{{x, y, 0}, {x + 0.5, y + 0.25, 0}}});
    }
    return doc;
  };
  auto lines_of = [](const std::string& file) {
    Document doc;
    EXPECT_TRUE(OpenFile(doc, file).ok) << file;
    std::vector<LineGeom> out;
    for (const Entity& e : doc.entities)
      if (const auto* l = std::get_if<LineGeom>(&e.geometry)) out.push_back(*l);
    return out;
  };
  for (const dwg::Version version : {dwg::Version::R2000, dwg::Version::R2018}) {
    const std::string small = (dir / "small.dwg").string(), large = (dir / "large.dwg").string();
    std::ofstream(small, std::ios::binary) << dwg::WriteDwg(lines(kLines, 0), version);
    std::ofstream(large, std::ios::binary) << dwg::WriteDwg(lines(2 * kLines, 7), version);
    const std::vector<LineGeom> before = lines_of(small);
    ASSERT_EQ(before.size(), static_cast<std::size_t>(kLines));
    EXPECT_EQ(lines_of(large).size(), static_cast<std::size_t>(2 * kLines));
    const std::vector<LineGeom> after = lines_of(small);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(after[i].start, before[i].start) << i;
      EXPECT_EQ(after[i].end, before[i].end) << i;
    }
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vx::drawing
