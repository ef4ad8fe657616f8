// The mappings the DWG writer applies: standard colour indices, lineweights, texts in the
// file's code page and table names CAD programs accept.
#include <gtest/gtest.h>

#include <cmath>

#include "drawing/model/aci.h"
#include "drawing/dwg/text/text_encoding.h"
#include "drawing/model/lineweights.h"

namespace vx::drawing {
namespace {

int Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

TEST(Aci, NearestStandardColour) {
  struct Case {
    int rgb, aci;
  } cases[] = {
      {Rgb(255, 0, 0), 1},   {Rgb(254, 1, 1), 1},     {Rgb(0, 0, 255), 5},
      {Rgb(0, 0, 0), 7},     {Rgb(128, 128, 128), 8}, {Rgb(255, 255, 255), 255},
      {Rgb(192, 192, 192), 9},
  };
  for (const Case& c : cases) EXPECT_EQ(NearestAci(c.rgb), c.aci) << std::hex << c.rgb;
  // The standard table holds red as 1 and as 10: a colour alone takes the lowest index, an
  // unchanged palette entry keeps its own.
  EXPECT_EQ(NearestAci(StoredPalette()[10]), 1);
  const auto table = AciTable(StoredPalette());
  for (int i = 1; i <= 255; ++i) EXPECT_EQ(table[static_cast<std::size_t>(i)], i);
  Palette changed = StoredPalette();
  changed[10] = Rgb(0, 0, 255);
  changed[12] = StoredPalette()[1];
  const auto table2 = AciTable(changed);
  EXPECT_EQ(table2[10], 5);
  EXPECT_EQ(table2[12], 1);
  EXPECT_EQ(AciOf(kColorByLayer, false, table), kColorByLayer);
  EXPECT_EQ(AciOf(kColorByBlock, false, table), kColorByBlock);
  EXPECT_EQ(AciOf(300, false, table), kColorByLayer);
  EXPECT_EQ(AciOf(-4, true, table), kColorByLayer);
  // A standard index (from a file) is written as it is, whatever the palette holds; a true
  // colour that comes with no index of its own is written as its nearest index.
  EXPECT_EQ(AciOf(12, true, table2), 12);
  EXPECT_EQ(ColorAci(kColorByLayer, true, Rgb(0, 0, 254), table2), 5);
  EXPECT_EQ(ColorAci(3, true, Rgb(0, 0, 254), table2), 3);
  EXPECT_EQ(ColorAci(kColorByLayer, false, kNoTrueColor, table2), kColorByLayer);
}

TEST(Lineweights, PenWidthsTakeTheNearestStandardWidth) {
  struct Case {
    double pen;
    std::int16_t lineweight;
  } cases[] = {{0, kLineweightByLayer}, {-2, kLineweightByLayer}, {0.1, 5},  {1, 25},
               {2, 50},  {3, 80},  {4, 100}, {6, 158}, {100, 211}, {std::nan(""), kLineweightByLayer}};
  for (const Case& c : cases) EXPECT_EQ(LineweightOfPenWidth(c.pen), c.lineweight) << c.pen;
  EXPECT_EQ(LineweightOfLayerPenWidth(-1), kLineweightDefault);
  EXPECT_EQ(LineweightOfLayerPenWidth(0), 0);
  EXPECT_EQ(DwgLineweightIndex(kLineweightByLayer), 29);
  EXPECT_EQ(DwgLineweightIndex(kLineweightByBlock), 30);
  EXPECT_EQ(DwgLineweightIndex(kLineweightDefault), 31);
  for (std::size_t i = 0; i < kStandardLineweights.size(); ++i) {
    EXPECT_EQ(DwgLineweightIndex(kStandardLineweights[i]), i);
    EXPECT_EQ(LineweightOfDwgIndex(static_cast<std::uint8_t>(i)), kStandardLineweights[i]);
  }
  EXPECT_EQ(DwgLineweightIndex(27), DwgLineweightIndex(25));  // unknown widths: the nearest
  EXPECT_DOUBLE_EQ(PenWidthOfLineweight(LineweightOfPenWidth(2)), 50 / 25.4);
  // Whole widths come from tables: they agree with the search, as do the widths around them.
  for (double pen = -2; pen < kTabledPenWidths + 4; pen += 0.25) {
    EXPECT_EQ(LineweightOfPenWidth(pen), LineweightOfPenWidthBySearch(pen)) << pen;
    EXPECT_EQ(DwgLineweightOfPenWidth(pen), DwgLineweightIndex(LineweightOfPenWidthBySearch(pen))) << pen;
  }
}

TEST(TextEncoding, Utf8BecomesCodePage1252WithEscapesForTheRest) {
  using dwg::ToAnsi1252;
  EXPECT_EQ(ToAnsi1252("Panel 3"), "Panel 3");
  EXPECT_EQ(ToAnsi1252("\xC3\x84\xE2\x82\xAC"), "\xC4\x80");           // Ä €
  EXPECT_EQ(ToAnsi1252("\xE2\x86\x92"), "\\U+2192");                    // →
  EXPECT_EQ(ToAnsi1252("\xF0\x9F\x98\x80"), "\\U+D83D\\U+DE00");  // two UTF-16 units
  EXPECT_EQ(ToAnsi1252("a\xFF" "b"), "a\xFF" "b");                       // not UTF-8: kept
  EXPECT_EQ(ToAnsi1252("\xC3"), "\xC3");                                 // cut short: kept
}

TEST(TableNames, CharactersCadProgramsRefuseAreReplaced) {
  using dwg::SanitizedTableName;
  EXPECT_EQ(SanitizedTableName("Cut:Lines"), "Cut_Lines");
  EXPECT_EQ(SanitizedTableName("a<b>c/d\\e\"f;g?h*i|j,k=l`m"), "a_b_c_d_e_f_g_h_i_j_k_l_m");
  EXPECT_EQ(SanitizedTableName("  spaced  "), "spaced");
  EXPECT_EQ(SanitizedTableName(""), "_");
  EXPECT_EQ(SanitizedTableName("   "), "_");
  EXPECT_EQ(SanitizedTableName("tab\there"), "tab_here");
  EXPECT_EQ(SanitizedTableName(std::string(300, 'x')).size(), 255u);
}

}  // namespace
}  // namespace vx::drawing
