// The mappings the DWG writer applies: standard colour indices, lineweights, texts in the
// file's code page and table names CAD programs accept.
#include <gtest/gtest.h>

#include <cmath>

#include "drawing/model/aci.h"
#include "drawing/dwg/text/text_encoding.h"
#include "drawing/model/lineweights.h"

namespace vx::drawing {
namespace {

// Checks the conversion tables by feeding in chosen values and comparing the results with fixed
// expectations. Colours are packed with red in the lowest byte and go through the nearest-index
// search or a table built from a palette. Lineweights and their file indices are also converted
// back, to show what survives the round trip. Texts, table names and fill patterns are checked for
// ordinary input and for input that needs replacing, cutting or a fallback.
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

TEST(TextEncoding, Utf8BecomesTheFileCodePageWithEscapesForTheRest) {
  const dwg::FileTextForm western = dwg::TextFormOf(dwg::Version::R2000, 0);
  EXPECT_EQ(western.Of("Panel 3"), "Panel 3");
  EXPECT_EQ(western.Of("\xC3\x84\xE2\x82\xAC"), "\xC4\x80");           // Ä €
  EXPECT_EQ(western.Of("\xE2\x86\x92"), "\\U+2192");                    // →
  EXPECT_EQ(western.Of("\xF0\x9F\x98\x80"), "\\U+D83D\\U+DE00");  // two UTF-16 units
  EXPECT_EQ(western.Of("a\xFF" "b"), "a\xFF" "b");                       // not UTF-8: a 1252 byte
  EXPECT_EQ(western.Of("\xC3"), "\xC3");                                 // cut short: kept
  // The drawing's own code page, single- and double-byte; Unicode from R2007.
  EXPECT_EQ(dwg::TextFormOf(dwg::Version::R2004, 1251).Of("\xD0\xA1\xD0\xBB\xD0\xBE\xD0\xB9 \xC3\x84"),
            "\xD1\xEB\xEE\xE9 \\U+00C4");                                 // Слой Ä
  EXPECT_EQ(dwg::TextFormOf(dwg::Version::R2000, 932).Of("\xE5\x9B\xB3\xE9\x9D\xA2"), "\x90\x7D\x96\xCA");  // 図面
  EXPECT_EQ(dwg::TextFormOf(dwg::Version::R2018, 1251).Of("\xE2\x86\x92"), "\xE2\x86\x92");
  // A code page we have no table of writes 1252.
  EXPECT_EQ(dwg::WrittenCodePage(65001).number, 1252);
}

TEST(TableNames, OnlyCharactersCadProgramsRefuseAreReplaced) {
  using dwg::CleanTableName;
  EXPECT_EQ(CleanTableName("Cut:Lines"), "Cut_Lines");
  EXPECT_EQ(CleanTableName("a<b>c/d\\e\"f;g?h*i|j,k=l`m"), "a_b_c_d_e_f_g_h_i_j_k_l_m");
  EXPECT_EQ(CleanTableName("  spaced  "), "spaced");
  EXPECT_EQ(CleanTableName(""), "_");
  EXPECT_EQ(CleanTableName("   "), "_");
  EXPECT_EQ(CleanTableName("tab\there"), "tab_here");
  EXPECT_EQ(CleanTableName("\xE5\xB1\x82-\xC3\x98" "10"), "\xE5\xB1\x82-\xC3\x98" "10");  // 层-Ø10 stays
  EXPECT_EQ(CleanTableName(std::string(300, 'x')).size(), 255u);
  // 255 characters, not bytes: a name of 300 Cyrillic letters keeps 255 of them whole.
  std::string cyrillic;
  for (int i = 0; i < 300; ++i) cyrillic += "\xD0\x96";
  EXPECT_EQ(CleanTableName(cyrillic), cyrillic.substr(0, 510));
}

}  // namespace
}  // namespace vx::drawing
