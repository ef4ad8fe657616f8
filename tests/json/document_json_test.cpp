/*
 * Pins down the JSON text the drawing code writes, from single strings and numbers up to whole
 * documents. The document tests build a small drawing in memory, serialise it and search the text
 * for exact fragments, so key order and spacing count as part of the format. A last test feeds the
 * same writer through a callback and compares the joined pieces with the one-string result.
 */
#include "drawing/files/json.h"

#include <gtest/gtest.h>

#include <limits>

namespace vx::drawing {
namespace {

TEST(JsonString, EscapesWhatJsonForbidsAndKeepsValidUtf8) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"plain", "\"plain\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"\n\t\r\b\f", "\"\\n\\t\\r\\b\\f\""},
      {std::string("\x01\x1f", 2), "\"\\u0001\\u001f\""},
      {"caf\xc3\xa9 \xe2\x82\xac", "\"caf\xc3\xa9 \xe2\x82\xac\""},  // UTF-8 passes through
      {"\xe9t\xe9", "\"\\u00e9t\\u00e9\""},                          // Latin-1 bytes: escaped
      {"\xc3", "\"\\u00c3\""},                                      // cut sequence
      {"\xc0\xaf", "\"\\u00c0\\u00af\""},                           // overlong form
      {"\xed\xa0\x80", "\"\\u00ed\\u00a0\\u0080\""},                // surrogate
      {std::string("a\0b", 3), "\"a\\u0000b\""},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonString(c.in), c.out) << c.out;
}

TEST(JsonNumber, ShortestRoundTripFormAndNullForNonFinite) {
  EXPECT_EQ(JsonNumber(10), "10");
  EXPECT_EQ(JsonNumber(-5), "-5");
  EXPECT_EQ(JsonNumber(0.1), "0.1");
  // Widening 0.1f gives a double slightly above 0.1, so the shortest text that reads back to it
  // needs 17 digits.
  EXPECT_EQ(JsonNumber(static_cast<double>(0.1f)), "0.10000000149011612");
  EXPECT_EQ(JsonNumber(std::numeric_limits<double>::infinity()), "null");
  EXPECT_EQ(JsonNumber(std::numeric_limits<double>::quiet_NaN()), "null");
}

TEST(DocumentJson, WritesEntitiesInListOrderWithTheirKindFields) {
  Document doc;
  doc.AddLayer("Holes");
  Entity line{LineGeom{{0, 0, 0}, {10, -5, 0}}};
  line.color = 3;
  doc.entities.push_back(line);
  // The fourth number of a vertex is its bulge, which the JSON lists apart from the points, in
  // "bulges".
  const Vertex vs[] = {{0, 0, 0, 0}, {1, 0, 0, 0.5}};
  Entity poly{PolylineGeom{doc.AddVertices(vs)}};
  poly.layer = 1;
  poly.fill_pattern = 1;
  doc.entities.push_back(poly);
  Entity text{TextGeom{.text = doc.AddText("A\"B"), .point = {1, 2, 0}, .height = 2.5, .rotation = 0.5}};
  doc.entities.push_back(text);

  const std::string json = DocumentJson(doc);
  EXPECT_NE(json.find("\"layers\": [\"0\", \"Holes\"]"), std::string::npos) << json;
  EXPECT_NE(json.find("\"palette\": [[255,255,255], [255,0,0],"), std::string::npos);
  EXPECT_NE(json.find("{\"kind\": \"VDLINE\", \"layer\": \"0\", \"color\": 3, \"linestyle\": 0, "
                      "\"penwidth\": 0, \"start\": [0, 0, 0], \"end\": [10, -5, 0], \"type\": \"LINE\"}"),
            std::string::npos);
  EXPECT_NE(json.find("\"kind\": \"VDPOLYLINE\", \"layer\": \"Holes\""), std::string::npos);
  EXPECT_NE(json.find("\"fill_pattern\": 1, \"vertices\": [[0, 0, 0], [1, 0, 0]], "
                      "\"bulges\": [0, 0.5], \"closed\": false"),
            std::string::npos);
  EXPECT_NE(json.find("\"text\": \"A\\\"B\", \"point\": [1, 2, 0], \"height\": 2.5, \"rotation\": 0.5"),
            std::string::npos);
  // Each search finds the first occurrence, and "VDLINE" is not a substring of "VDPOLYLINE", so
  // the two cannot be confused.
  EXPECT_LT(json.find("VDLINE"), json.find("VDPOLYLINE"));
  EXPECT_EQ(json.find("\"blocks\""), std::string::npos);  // none in this document
}

TEST(DocumentJson, GivenInPiecesIsTheSameText) {
  // Enough entities for several pieces, in the model space and in a block, one of them on a
  // layer the document does not have (a damaged file's), which is written with no name.
  Document doc;
  doc.AddLayer("Holes");
  for (int i = 0; i < 3000; ++i) {
    Entity line{LineGeom{{i * 0.1, -i * 1e-7, 0}, {i * 1e20, 1.0 / (i + 1), -0.0}}};
    line.layer = i % 3 == 0 ? 1 : 0;
    doc.entities.push_back(line);
  }
  // Only indices 0 and 1 exist here. This must precede the block copy below, so that entity 7
  // carries the bad index in both places.
  doc.entities[7].layer = 99;
  Block block;
  block.name = "B";
  block.entities.assign(doc.entities.begin(), doc.entities.begin() + 1000);
  doc.blocks.push_back(block);

  std::string joined;
  int pieces = 0;
  WriteDocumentJson(doc, [&](std::string_view piece) {
    joined += piece;
    ++pieces;
  });
  const std::string whole = DocumentJson(doc);
  // With a single piece the comparison below would prove nothing about joining.
  EXPECT_GT(pieces, 2);
  EXPECT_EQ(joined, whole);
  EXPECT_NE(whole.find("\"layer\": \"\", \"color\""), std::string::npos);
}

}  // namespace
}  // namespace vx::drawing
