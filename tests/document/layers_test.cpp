// The layer table's lookup: names without case beyond ASCII, the first of a name, and an
// index that keeps up with layers added by any way (AddLayer, readers appending, Clear).
#include <gtest/gtest.h>

#include <string>

#include "component/cad.h"
#include "drawing/dxf/dxf_reader.h"
#include "drawing/model/document.h"
#include "tests/support/recording_control.h"

namespace vx::drawing {
namespace {

TEST(LayerTable, NamesWithoutCaseTheFirstOfANameAndLayersAddedAnyWay) {
  Document doc;
  const LayerId door = doc.AddLayer("Tür");
  EXPECT_EQ(doc.FindLayer("TÜR"), static_cast<std::int64_t>(door));
  EXPECT_EQ(doc.AddLayer("tüR"), door);  // no second layer of that name
  EXPECT_EQ(doc.layers.size(), 2u);
  // A reader appends to the list itself; the first layer of a name is the one found.
  doc.layers.push_back(Layer{"Ωmega"});
  doc.layers.push_back(Layer{"ΩMEGA"});
  EXPECT_EQ(doc.FindLayer("ωmega"), 2);
  EXPECT_EQ(doc.FindLayer("omega"), -1);
  // A name changed in place to one equal without case is still found.
  doc.layers[1].name = "TÜR";
  EXPECT_EQ(doc.FindLayer("tür"), 1);
  // A list that shrank, and one emptied by Clear, are indexed again.
  doc.layers.pop_back();
  doc.layers.pop_back();
  EXPECT_EQ(doc.FindLayer("ΩMEGA"), -1);
  doc.Clear();
  doc.layers.push_back(Layer{"Other"});
  EXPECT_EQ(doc.FindLayer("Tür"), -1);
  EXPECT_EQ(doc.FindLayer("OTHER"), 1);
  EXPECT_EQ(doc.FindLayer("0"), 0);
  // Many layers, each found at its place.
  for (int i = 0; i < 50000; ++i) doc.AddLayer("L" + std::to_string(i));
  for (int i = 0; i < 50000; i += 997) EXPECT_EQ(doc.FindLayer("l" + std::to_string(i)), i + 2);
}

// The drawing calls and the DXF reader find layers by the same rule.
TEST(LayerTable, DrawingCallsAndFilesMeetOnOneLayerWhateverTheCase) {
  testing::RecordingControl control;
  testing::ScopedControl scoped{control};
  cad c;
  c.Init("", 1);
  std::string name = "Tür";
  c.SetCurrentLayer(name);
  c.DrawLine(0, 0, 1, 1, 0, 0, 0);
  name = "TÜR";
  c.SetCurrentLayer(name);
  c.DrawLine(0, 0, 2, 2, 0, 0, 0);
  const Document& drawn = control.engine.Engine().Data();
  ASSERT_EQ(drawn.layers.size(), 2u);
  EXPECT_EQ(drawn.entities.at(0).layer, drawn.entities.at(1).layer);

  Document read;
  // A UTF-8 file (R2007 and later), then the same names in the file's code page 1252.
  const std::string file =
      "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1021\n0\nENDSEC\n0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nTür\n70\n0\n62\n3\n0\nENDTAB\n0\nENDSEC\n"
      "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nTÜR\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDSEC\n0\nEOF\n";
  ASSERT_TRUE(dxf::ReadDxf(read, file, "t.dxf").ok);
  ASSERT_EQ(read.layers.size(), 2u);
  EXPECT_EQ(read.entities.at(0).layer, 1u);
  std::string ansi = file.substr(file.find("0\nSECTION\n2\nTABLES"));
  ansi.replace(ansi.find("Tür"), 4, "T\xFCr");
  ansi.replace(ansi.find("TÜR"), 4, "T\xDCR");
  Document read_ansi;
  ASSERT_TRUE(dxf::ReadDxf(read_ansi, ansi, "t.dxf").ok);
  ASSERT_EQ(read_ansi.layers.size(), 2u);
  EXPECT_EQ(read_ansi.layers[1].name, "Tür");
  EXPECT_EQ(read_ansi.entities.at(0).layer, 1u);
}

}  // namespace
}  // namespace vx::drawing
