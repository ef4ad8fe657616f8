// Corpus files read, written again (DWG and DXF) and read back: every text keeps its placement
// (content, point, height, rotation, justification, alignment point, width factor, slant,
// mirrors; the attachment, width and line spacing of multi-line texts), and attributes their
// tags, prompts and flags after their inserts, in model space and in every block.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "drawing/files/files.h"
#include "tests/support/corpus.h"

namespace vx::drawing {
namespace {

struct TextRecord {
  std::string where, text;
  Point point;
  double height, rotation;
  TextLayout layout;
  std::string tag, prompt;  // of attributes
};

// The texts of the document with their layouts, space by space in order.
std::vector<TextRecord> Texts(const Document& doc) {
  std::vector<TextRecord> out;
  auto add = [&](const std::string& where, const std::vector<Entity>& list) {
    for (const Entity& e : list) {
      const TextGeom* g = AsIf<TextGeom>(&e.geometry);
      if (g == nullptr) continue;
      TextLayout layout = doc.LayoutOf(*g);
      TextRecord r{where, doc.TextOf(g->text), g->point, g->height, g->rotation, layout, {}, {}};
      if (layout.IsAttribute()) r.tag = doc.TextOf(layout.tag);
      if (layout.kind == TextKind::kAttributeDefinition) r.prompt = doc.TextOf(layout.prompt);
      out.push_back(std::move(r));
    }
  };
  add("model space", doc.entities);
  // Blocks by position: writers may rename them (anonymous ones above all).
  for (std::size_t i = 0; i < doc.blocks.size(); ++i) add("block " + std::to_string(i), doc.blocks[i].entities);
  return out;
}

bool Near(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(a)); }
bool Near(const Point& a, const Point& b) { return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z); }
// Angles a whole turn apart are the same angle.
bool SameAngle(double a, double b) {
  double d = std::remainder(a - b, 2 * 3.14159265358979323846);
  return std::fabs(d) <= 1e-9;
}

void ExpectSameTexts(const Document& was, const Document& back, const std::string& how) {
  const std::vector<TextRecord> a = Texts(was), b = Texts(back);
  ASSERT_EQ(a.size(), b.size()) << how;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const TextRecord &x = a[i], &y = b[i];
    const TextLayout &s = x.layout, &t = y.layout;
    SCOPED_TRACE(how + ", " + x.where + ", text " + std::to_string(i) + " \"" + x.text + "\"");
    EXPECT_EQ(x.where, y.where);
    EXPECT_EQ(x.text, y.text);
    EXPECT_TRUE(Near(x.point, y.point));
    EXPECT_TRUE(Near(x.height, y.height));
    EXPECT_TRUE(SameAngle(x.rotation, y.rotation));
    EXPECT_EQ(s.kind, t.kind);
    EXPECT_EQ(s.align, t.align);
    EXPECT_EQ(s.baseline, t.baseline);
    EXPECT_EQ(s.backwards, t.backwards);
    EXPECT_EQ(s.upside_down, t.upside_down);
    EXPECT_TRUE(Near(s.alignment, t.alignment));
    EXPECT_TRUE(Near(s.width_factor, t.width_factor));
    EXPECT_TRUE(Near(s.oblique, t.oblique));
    EXPECT_EQ(s.attachment, t.attachment);
    EXPECT_EQ(s.line_spacing_style, t.line_spacing_style);
    EXPECT_TRUE(Near(s.width, t.width));
    EXPECT_TRUE(Near(s.line_spacing, t.line_spacing));
    EXPECT_EQ(x.tag, y.tag);
    EXPECT_EQ(x.prompt, y.prompt);
    EXPECT_EQ(s.attribute_flags, t.attribute_flags);
    EXPECT_EQ(s.field_length, t.field_length);
  }
}

Document Reread(const Document& doc, FileFormat format, const std::string& name) {
  std::string bytes = FileBytes(doc, format);
  Document back;
  FileResult r = OpenBytes(back, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), name);
  EXPECT_TRUE(r.ok) << name << ": " << r.message;
  return back;
}

TEST(CorpusRoundTrip, EveryTextAndAttributeKeepsItsPlacementThroughDwgAndDxf) {
  std::vector<std::filesystem::path> files = testing::CorpusFiles({"AC1012", "AC1014", "AC1015"});
  for (const std::filesystem::path& p : testing::CorpusFiles({"dxf"}, ".dxf")) files.push_back(p);
  std::size_t texts = 0, justified = 0, multiline = 0, attributes = 0;
  for (const std::filesystem::path& file : files) {
    Document doc;
    FileResult opened = OpenFile(doc, file.string());
    ASSERT_TRUE(opened.ok) << opened.message;
    for (const TextRecord& t : Texts(doc)) {
      ++texts;
      justified += t.layout.Justified();
      multiline += t.layout.kind == TextKind::kMultiline;
      attributes += t.layout.IsAttribute();
    }
    const std::string name = file.filename().string();
    ExpectSameTexts(doc, Reread(doc, FileFormat::kDwg, name + " as DWG"), name + " to DWG");
    ExpectSameTexts(doc, Reread(doc, FileFormat::kDxf, name + " as DXF"), name + " to DXF");
  }
  // The corpus has texts of every kind to carry.
  EXPECT_GT(texts, 300u);
  EXPECT_GT(justified, 40u);
  EXPECT_GT(multiline, 50u);
  EXPECT_GT(attributes, 20u);
}

}  // namespace
}  // namespace vx::drawing
