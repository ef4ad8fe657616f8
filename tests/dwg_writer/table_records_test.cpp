// Text styles and block records through every format we write: each style with its fields,
// extended data and the texts that name it; names a file cannot hold made unique; the units
// and flags of block records where the version holds them. Independent readers check the same
// on the corpus (tests/dwg/check_convert.py --xdata).
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "drawing/dwg/writer/dwg_writer.h"
#include "drawing/files/files.h"
#include "drawing/model/document.h"

namespace vx::drawing {
namespace {

Document ReadBack(const std::string& bytes, const std::string& what) {
  Document doc;
  const FileResult r = OpenBytes(doc, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), what);
  EXPECT_TRUE(r.ok) << what << ": " << r.message;
  return doc;
}

TextStyle Style(std::string name, std::string font) {
  TextStyle t;
  t.name = std::move(name);
  t.font = std::move(font);
  return t;
}

// A drawing with a Standard of its own, a bold TrueType style, an SHX style of every field, a
// shape file, two names a file cannot hold as they are; a text, a multi-line text and an
// attribute definition in three of them; a block with its description, units and flags.
Document Styled() {
  Document doc;
  TextStyle standard = Style("Standard", "arial.ttf");
  standard.last_height = 0.5;
  standard.xdata = {XDataGroup{"ACAD", {XText("Arial"), XInt32(34)}}};
  TextStyle bold = Style("Bold", "arialbd.ttf");
  bold.xdata = {XDataGroup{"ACAD", {XText("Arial"), XInt32(34 | kFontBold)}}};
  TextStyle shx = Style("Narrow", "romans.shx");
  shx.bigfont = "bigfont.shx";
  shx.fixed_height = 2.5;
  shx.width_factor = 0.75;
  shx.oblique = 0.25;
  shx.generation = 2;
  shx.last_height = 3;
  shx.flags = kStyleVertical;
  TextStyle shape = Style("", "ltypeshp.shx");
  shape.flags = kStyleShapeFile;
  doc.text_styles = {standard, bold, shx, shape, Style("a<b", "txt"), Style("BOLD", "txt")};
  auto text = [&](std::uint32_t style, TextKind kind) {
    TextLayout layout;
    layout.kind = kind;
    layout.style = style;
    if (kind == TextKind::kAttributeDefinition) layout.tag = doc.AddText("TAG");
    TextGeom g{doc.AddText("T"), doc.AddTextLayout(layout), Point{1, 2, 0}, 2.5, 0};
    return Entity{g};
  };
  doc.entities = {text(2, TextKind::kLine), text(3, TextKind::kMultiline), text(0, TextKind::kLine)};
  Block block{"PART", {}, {text(6, TextKind::kAttributeDefinition)}};
  block.description = "a part";
  block.units = 4;  // millimetres
  block.explodable = false;
  block.scaling = kBlockScalesUniformly;
  doc.blocks.push_back(block);
  return doc;
}

// The styles as compared: without the handles of the file they were read from.
std::vector<TextStyle> Unhandled(std::vector<TextStyle> styles) {
  for (TextStyle& t : styles) t.handle = kNoHandle;
  return styles;
}

// The style names of the texts: model space, then the block's.
std::vector<std::string> TextStyleNames(const Document& doc) {
  std::vector<std::string> out;
  auto add = [&](const std::vector<Entity>& list) {
    for (const Entity& e : list)
      if (const TextGeom* g = AsIf<TextGeom>(&e.geometry)) out.push_back(doc.StyleOf(doc.LayoutOf(*g)).name);
  };
  add(doc.entities);
  for (const Block& b : doc.blocks) add(b.entities);
  return out;
}

TEST(TableRecords, TextStylesAndTheTextsThatNameThemComeBackFromEveryFormat) {
  const Document doc = Styled();
  std::vector<TextStyle> want = doc.text_styles;
  want[4].name = "a_b";     // a character CAD programs refuse in names
  want[5].name = "BOLD_2";  // names are the same without case
  const std::vector<std::string> texts{"Bold", "Narrow", "Standard", "BOLD_2"};
  struct Format {
    const char* what;
    FileFormat format;
    SaveOptions options;
  };
  std::vector<Format> formats;
  for (const dwg::WrittenVersion& v : dwg::kWrittenVersions)
    formats.push_back({v.year.data(), FileFormat::kDwg, SaveOptions{v.version}});
  for (dxf::DxfVersion v : {dxf::DxfVersion::kR12, dxf::DxfVersion::kR2000, dxf::DxfVersion::kR2018})
    formats.push_back({dxf::InfoOf(v).acadver.data(), FileFormat::kDxf, SaveOptions{dwg::Version::R2000, {v}}});
  for (const Format& f : formats) {
    SCOPED_TRACE(f.what);
    const Document back = ReadBack(FileBytes(doc, f.format, f.options), "styles");
    EXPECT_EQ(Unhandled(back.text_styles), want);
    // R12 writes the multi-line text as a text of its style.
    EXPECT_EQ(TextStyleNames(back), texts);
  }
  // Saved again, the drawing's styles are the same.
  const Document once = ReadBack(FileBytes(doc, FileFormat::kDwg, SaveOptions{dwg::Version::R2018}), "once");
  EXPECT_EQ(Unhandled(ReadBack(FileBytes(once, FileFormat::kDxf), "twice").text_styles), want);
  // Each style keeps its handle through a save as DWG.
  const Document again = ReadBack(FileBytes(once, FileFormat::kDwg, SaveOptions{dwg::Version::R2010}), "again");
  ASSERT_EQ(again.text_styles.size(), once.text_styles.size());
  for (std::size_t i = 0; i < once.text_styles.size(); ++i) EXPECT_EQ(again.text_styles[i].handle, once.text_styles[i].handle) << i;
}

TEST(TableRecords, BlockRecordsKeepTheirUnitsAndFlagsWhereTheVersionHoldsThem) {
  const Document doc = Styled();
  const Block& b = doc.blocks[0];
  struct Case {
    FileFormat format;
    SaveOptions options;
    bool description, flags;
  } cases[] = {
      {FileFormat::kDwg, SaveOptions{dwg::Version::R2000}, true, false},
      {FileFormat::kDwg, SaveOptions{dwg::Version::R2004}, true, false},
      {FileFormat::kDwg, SaveOptions{dwg::Version::R2010}, true, true},
      {FileFormat::kDwg, SaveOptions{dwg::Version::R2018}, true, true},
      {FileFormat::kDxf, SaveOptions{dwg::Version::R2000, {dxf::DxfVersion::kR12}}, false, false},
      {FileFormat::kDxf, SaveOptions{dwg::Version::R2000, {dxf::DxfVersion::kR2000}}, true, false},
      {FileFormat::kDxf, SaveOptions{dwg::Version::R2000, {dxf::DxfVersion::kR2007}}, true, true},
  };
  for (const Case& c : cases) {
    const Document back = ReadBack(FileBytes(doc, c.format, c.options), "blocks");
    SCOPED_TRACE(std::string(c.format == FileFormat::kDwg ? "DWG " : "DXF ") +
                 std::to_string(static_cast<int>(c.options.dwg_version)) + " " +
                 std::to_string(static_cast<int>(c.options.dxf.version)));
    ASSERT_EQ(back.blocks.size(), 1u);
    const Block& r = back.blocks[0];
    EXPECT_EQ(r.description, c.description ? b.description : "");
    EXPECT_EQ(r.units, c.flags ? b.units : 0);
    EXPECT_EQ(r.explodable, c.flags ? b.explodable : true);
    EXPECT_EQ(r.scaling, c.flags ? b.scaling : kBlockScalesAnyway);
  }
}

// A complex linetype: a dash with a text (outside ASCII) in a text style, one with a shape of
// the shape file, turned absolutely; one with a text longer than a DWG text area holds.
TEST(TableRecords, ComplexLinetypesKeepTheirShapesAndTexts) {
  Document doc = Styled();
  LinetypeElement text;
  text.flags = kDashText;
  text.style = 3;  // Narrow
  text.x_offset = -0.1, text.y_offset = -0.05, text.scale = 0.1;
  text.text = "Gas \xC3\xA4";
  LinetypeElement shape;
  shape.flags = kDashShape | kDashRotationAbsolute;
  shape.shape = 131;
  shape.style = 4;  // the shape file
  shape.rotation = 1.5;
  doc.linetypes.push_back(Linetype{"GAS", "gas", {0.5, -0.2, -0.4, -0.25}});
  doc.linetypes.back().elements = {LinetypeElement{}, text, shape, LinetypeElement{}};
  LinetypeElement long_text = text;
  long_text.text = std::string(600, 'x');
  doc.linetypes.push_back(Linetype{"LONG", "", {0.5, -0.2}});
  doc.linetypes.back().elements = {LinetypeElement{}, long_text};
  struct Case {
    const char* what;
    FileFormat format;
    SaveOptions options;
    std::size_t longest;  // of the long text: what the format's text area holds
  } cases[] = {
      {"DWG 2000", FileFormat::kDwg, SaveOptions{dwg::Version::R2000}, 255},
      {"DWG 2018", FileFormat::kDwg, SaveOptions{dwg::Version::R2018}, 255},
      {"DXF 2000", FileFormat::kDxf, SaveOptions{}, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Document back = ReadBack(FileBytes(doc, c.format, c.options), "linetypes");
    ASSERT_EQ(back.linetypes.size(), 2u);
    EXPECT_EQ(back.linetypes[0].dashes, doc.linetypes[0].dashes);
    EXPECT_EQ(back.linetypes[0].elements, doc.linetypes[0].elements);
    ASSERT_EQ(back.linetypes[1].elements.size(), 2u);
    EXPECT_EQ(back.linetypes[1].elements[1].text, std::string(c.longest, 'x'));
  }
  // R12 has no complex linetypes: their dashes alone.
  const Document r12 = ReadBack(FileBytes(doc, FileFormat::kDxf, SaveOptions{dwg::Version::R2000, {dxf::DxfVersion::kR12}}), "r12");
  ASSERT_EQ(r12.linetypes.size(), 2u);
  EXPECT_EQ(r12.linetypes[0].dashes, doc.linetypes[0].dashes);
  EXPECT_TRUE(r12.linetypes[0].elements.empty());
}

// A drawing of the drawing calls has no styles of its own: its texts are Standard's, and the
// file holds our Standard alone.
TEST(TableRecords, ADrawingWithoutStylesWritesOurStandard) {
  Document doc;
  doc.entities.push_back(Entity{TextGeom{doc.AddText("T"), 0, Point{}, 2.5, 0}});
  for (FileFormat format : {FileFormat::kDwg, FileFormat::kDxf}) {
    const Document back = ReadBack(FileBytes(doc, format), "plain");
    ASSERT_EQ(back.text_styles.size(), 1u);
    EXPECT_EQ(back.text_styles[0].name, "Standard");
    EXPECT_EQ(back.text_styles[0].font, "txt");
    EXPECT_EQ(TextStyleNames(back), std::vector<std::string>{"Standard"});
  }
}

}  // namespace
}  // namespace vx::drawing
