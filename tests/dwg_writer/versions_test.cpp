// Every version we write, read back by our reader: the same drawing as its R2000 file (the
// whole document compared through its DXF form, which holds every entity, table and value
// the document keeps), true colours kept from 2004 on, the structure of the container, and
// reproducible saves the same bytes each time in every version.
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "core/color.h"
#include "core/error.h"
#include "drawing/dwg/container/container_r2004.h"
#include "drawing/dwg/writer/dwg_writer.h"
#include "drawing/dwg/writer/save_stamp.h"
#include "drawing/dxf/dxf_writer.h"
#include "drawing/engine.h"
#include "drawing/files/files.h"
#include "drawing/model/aci.h"
#include "tests/support/corpus.h"

namespace vx::drawing::dwg {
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

// A drawing of the drawing calls: every kind they make, fills, texts, layers, line styles.
Document Calls() {
  EngineDocument d;
  d.AddLayer("Holes");
  const EntityId line = d.AddLine(Point{0, 0, 0}, Point{100, 50, 0});
  d.SetColor(line, 3);
  d.SetLineStyle(line, 2);
  d.SetPenWidth(line, 0.5);
  const EntityId pie = d.AddArc(Point{20, 30, 0}, 3, 0, 2);
  d.SetFillColor(pie, 5);
  d.SetFillPattern(pie, 3);
  d.SetEntityLayer(d.AddEllipse(Point{50, 50, 0}, 10, 4), "Holes");
  d.AddRectangle(Point{5, 5, 0}, 20, 10);
  d.AddText("Panel \xC3\xA9\xE2\x82\xAC\xE4\xB8\xAD", Point{1, 1, 0}, 2.5);  // é, € and a character 1252 lacks
  return d.Data();
}

// What a version cannot hold, cleared on both sides: true colours and transparencies before
// 2004 (compared apart, below), a leader's annotation box from 2010 (its files store none).
// The handles read differ by version too (a 2004 file has dictionaries R2000 lacks): the
// drawings are compared without them.
void AsVersionHolds(Document& doc, Version v) {
  ForgetFileHandles(doc);
  auto clear = [&](std::vector<Entity>& list) {
    for (Entity& e : list) {
      e.true_color = kNoTrueColor;
      if (e.extras != 0) doc.ExtrasFor(e).transparency = kTransparencyByLayer;
      if (LeaderGeom* l = AsIf<LeaderGeom>(&e.geometry); l != nullptr && v >= Version::R2010)
        l->text_height = l->text_width = 0;
    }
  };
  clear(doc.entities);
  for (Block& b : doc.blocks) clear(b.entities);
  for (Layer& l : doc.layers) l.true_color = kNoTrueColor;
}

TEST(Versions, EachReadsBackAsTheSameDrawingAsItsR2000File) {
  std::vector<std::pair<std::string, Document>> drawings;
  drawings.emplace_back("drawing calls", Calls());
  for (const char* f : {"AC1015/acadsharp__sample_2000.dwg", "AC1015/libredwg__2000_entities-2d.dwg",
                        "AC1032/acadsharp__sample_2018.dwg", "AC1018/acadsharp__color_samples_color_sample_AC1018.dwg"}) {
    Document doc;
    ASSERT_TRUE(OpenFile(doc, testing::CorpusFile(f).string()).ok) << f;
    drawings.emplace_back(f, std::move(doc));
  }
  for (const auto& [name, doc] : drawings) {
    const Document r2000 = ReadBack(WriteDwg(doc), name + " as 2000");
    for (const WrittenVersion& v : kWrittenVersions) {
      if (v.version == Version::R2000) continue;
      SCOPED_TRACE(name + " as " + std::string(v.year));
      const std::string bytes = WriteDwg(doc, v.version);
      EXPECT_EQ(std::string_view(bytes).substr(0, 6), v.magic);
      Document back = ReadBack(bytes, name), was = r2000;
      AsVersionHolds(back, v.version);
      AsVersionHolds(was, v.version);
      EXPECT_TRUE(dxf::WriteDxf(back) == dxf::WriteDxf(was)) << "the drawing read back differs from its R2000 file";
    }
  }
}

TEST(Versions, TrueColoursFrom2004AndTheNearestIndexBesideThem) {
  Document d;
  d.palette[20] = MakeRgb(10, 200, 30);
  d.palette[21] = StoredPalette()[5];
  auto line = [&](std::int32_t color, bool standard, std::int32_t true_color) {
    Entity e{LineGeom{{0, 0, 0}, {1, 1, 0}}};
    e.color = color, e.standard_colors = standard, e.true_color = true_color;
    d.entities.push_back(e);
  };
  line(20, false, kNoTrueColor);          // a palette colour that is no standard one
  line(21, false, kNoTrueColor);          // a palette colour that is standard colour 5
  line(3, true, MakeRgb(1, 2, 3));        // a file's true colour beside its index
  line(kColorByLayer, true, MakeRgb(9, 8, 7));  // a file's true colour without an index
  d.layers[0].true_color = MakeRgb(200, 100, 50);
  struct Want {
    std::int32_t index, true_color;
  };
  const Want with[] = {{NearestAci(MakeRgb(10, 200, 30)), MakeRgb(10, 200, 30)},
                       {5, kNoTrueColor},
                       {3, MakeRgb(1, 2, 3)},
                       {NearestAci(MakeRgb(9, 8, 7)), MakeRgb(9, 8, 7)}};
  for (const WrittenVersion& v : kWrittenVersions) {
    SCOPED_TRACE(std::string(v.year));
    const Document back = ReadBack(WriteDwg(d, v.version), std::string(v.year));
    ASSERT_EQ(back.entities.size(), 4u);
    const bool keeps = v.version >= Version::R2004;
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(back.entities[i].color, with[i].index) << "entity " << i;
      EXPECT_EQ(back.entities[i].true_color, keeps ? with[i].true_color : kNoTrueColor) << "entity " << i;
    }
    EXPECT_EQ(back.layers[0].color, keeps ? NearestAci(MakeRgb(200, 100, 50)) : 7);
    EXPECT_EQ(back.layers[0].true_color, keeps ? MakeRgb(200, 100, 50) : kNoTrueColor);
  }
}

TEST(Versions, TheContainerHoldsTheSectionsCompressedWithTheirChecksums) {
  const Document doc = Calls();
  for (const WrittenVersion& v : kWrittenVersions) {
    if (v.version == Version::R2000) continue;
    SCOPED_TRACE(std::string(v.year));
    const std::string bytes = WriteDwg(doc, v.version);
    R2004Container c(Span(bytes));
    EXPECT_TRUE(c.Warnings().empty()) << c.Warnings().front();
    for (const char* name : {kSectionHeader, kSectionAuxHeader, kSectionClasses, kSectionHandles, kSectionTemplate,
                             kSectionObjects, kSectionPreview}) {
      const R2004Section* s = c.Find(name);
      ASSERT_NE(s, nullptr) << name;
      EXPECT_TRUE(c.Read(name).has_value()) << name;
    }
    EXPECT_EQ(c.Find(kSectionObjects)->description.compression, kCompressionLz77);
    EXPECT_TRUE(c.Warnings().empty()) << c.Warnings().front();
  }
}

TEST(Versions, AReproducibleSaveIsTheSameBytesInEveryVersion) {
  SetReproducibleSaves(1'700'000'000);
  for (const WrittenVersion& v : kWrittenVersions) {
    SCOPED_TRACE(std::string(v.year));
    EXPECT_EQ(WriteDwg(Calls(), v.version), WriteDwg(Calls(), v.version));
  }
  SetReproducibleSaves(std::nullopt);
}

TEST(Versions, AVersionNotWrittenIsRefused) {
  EXPECT_THROW(WriteDwg(Calls(), Version::R2007), CadError);
  EXPECT_THROW(WriteDwg(Calls(), Version::R14), CadError);
  EXPECT_EQ(WrittenVersionOf("2018"), Version::R2018);
  EXPECT_EQ(WrittenVersionOf("2007"), std::nullopt);
  EXPECT_EQ(WrittenVersionList(), "2000, 2004, 2010, 2013 or 2018");
}

}  // namespace
}  // namespace vx::drawing::dwg
