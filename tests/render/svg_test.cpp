// SVG pictures: well-formed XML (checked by Python's XML parser), y up through the drawing
// group's transform, the primitives' styles as SVG attributes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "drawing/model/geometry.h"
#include "drawing/render/svg.h"
#include "tests/render/view_fixture.h"

namespace vx::drawing {
namespace {

using test::P;

// Renders documents to SVG text and checks it in two ways. One test hands the text to Python's XML
// parser through temporary files and compares what the parser read; the others search the text for
// exact attributes. Temporary names end in the process id, so test processes running side by side
// do not overwrite each other's files.
std::string TempFile(const std::string& name) {
  return (std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()))).string();
}

// Parses the SVG with Python's XML parser and prints what the check needs; empty on a
// parse failure.
std::string ParseWithPython(const std::string& svg) {
  std::string in = TempFile("vx_svg_in"), out = TempFile("vx_svg_out");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before Python opens it.
  std::ofstream(in, std::ios::binary) << svg;
  std::string script =
      "import sys, xml.etree.ElementTree as E\n"
      "r = E.parse(sys.argv[1]).getroot()\n"
      "ns = '{http://www.w3.org/2000/svg}'\n"
      "print(r.get('width'), r.get('height'))\n"
      "for t in r.iter(ns + 'text'): print('text', t.text)\n"
      "print('paths', len(list(r.iter(ns + 'path'))))\n";
  std::string py = TempFile("vx_svg_check") + ".py";
  std::ofstream(py) << script;
  std::string command = "python3 " + py + " " + in + " > " + out + " 2>/dev/null";
  int rc = std::system(command.c_str());
  std::ifstream result(out);
  std::string text((std::istreambuf_iterator<char>(result)), std::istreambuf_iterator<char>());
  std::filesystem::remove(in);
  std::filesystem::remove(out);
  std::filesystem::remove(py);
  // A parser error gives a nonzero status, and anything printed before it is dropped.
  return rc == 0 ? text : std::string();
}

TEST(Svg, IsWellFormedWithEscapedAndUndecodableTexts) {
  EngineDocument d;
  d.AddLine(P(0, 0), P(100, 50));
  d.AddText("a<b & \"c\" 'd'", P(10, 10), 5);
  // No UTF-8, a control byte, UTF-8, a noncharacter.
  d.AddText(std::string("caf\xE9 \x01 \xC3\xA9 \xEF\xBF\xBF"), P(10, 20), 5);
  EntityId pie = d.AddArc(P(50, 25), 10, 0, 1);
  d.SetFillPattern(pie, 1);
  EntityId hatched = d.AddRectangle(P(0, 0), 20, 20);
  d.SetFillPattern(hatched, 7);
  ViewPrimitives v = MakeView(d.Data(), ViewOptions{640, 480});
  std::string parsed = ParseWithPython(MakeSvg(v));
  ASSERT_FALSE(parsed.empty()) << MakeSvg(v);
  EXPECT_NE(parsed.find("640 480\n"), std::string::npos);
  EXPECT_NE(parsed.find("text a<b & \"c\" 'd'\n"), std::string::npos);
  // What cannot be shown is the replacement character, as in every back end.
  EXPECT_NE(parsed.find("text caf\xEF\xBF\xBD  \xC3\xA9 \xEF\xBF\xBD\n"), std::string::npos);
}

TEST(Svg, DrawsInDrawingUnitsWithYUpAndTheStylesOfThePrimitives) {
  EngineDocument d;
  // The linetype scale of 2 turns the dashed style's 5 and 2.5 into the "10 5" expected below.
  d.SetTextSetting("2");
  EntityId dashed = d.AddLine(P(0, 0), P(100, 0));
  d.SetLineStyle(dashed, 1);
  d.SetPenWidth(dashed, 3);
  EntityId solid = d.AddRectangle(P(0, 0), 100, -50);
  d.SetColor(solid, 1);
  d.SetFillColor(solid, 1);
  d.SetFillPattern(solid, 1);
  ViewPrimitives v = MakeView(d.Data(), ViewOptions{200, 100});
  std::string svg = MakeSvg(v);
  ViewTransform fit = v.Fit();
  // The drawing group maps drawing units to pixels with y negated.
  EXPECT_LT(fit.scale, 2);
  // Only the first four characters are compared, so the number of digits the writer prints does
  // not matter.
  EXPECT_NE(svg.find("<g transform=\"matrix(" + std::to_string(fit.scale).substr(0, 4)), std::string::npos);
  EXPECT_NE(svg.find(" 0 0 -" + std::to_string(fit.scale).substr(0, 4)), std::string::npos);
  EXPECT_NE(svg.find("stroke-dasharray=\"10 5\""), std::string::npos);
  // The path keeps the drawing's own negative y values, since the group's transform does the
  // flipping.
  EXPECT_NE(svg.find("fill=\"#ff0000\" fill-rule=\"evenodd\" d=\"M0 0L100 0 100 -50 0 -50Z\""), std::string::npos);
  // Pen widths are pixels: 3 pixels are 3 / scale drawing units.
  std::string width = std::to_string(3 / fit.scale).substr(0, 4);
  // The group's scale enlarges strokes too, so the width is divided by it first: at scale 1.5, 3
  // pixels are written as 2 units.
  EXPECT_NE(svg.find("stroke-width=\"" + width), std::string::npos) << svg;
}

TEST(Svg, BlackBackgroundShowsBlackEntitiesWhite) {
  EngineDocument d;
  EntityId e = d.AddLine(P(0, 0), P(1, 1));
  // Colour 7 is the palette's black, which would be invisible on the black background chosen
  // below.
  d.SetColor(e, 7);
  ViewOptions o;
  o.background = kRgbBlack;
  std::string svg = MakeSvg(MakeView(d.Data(), o));
  EXPECT_NE(svg.find("<rect width=\"100%\" height=\"100%\" fill=\"#000000\"/>"), std::string::npos);
  EXPECT_NE(svg.find("stroke=\"#ffffff\""), std::string::npos);
}

}  // namespace
}  // namespace vx::drawing
