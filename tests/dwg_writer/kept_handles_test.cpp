// The handles of a drawing read from a file through a save (drawing/model/file_handles.h): the
// rules our own writer and reader hold to. What independent readers find in the saved files
// is checked by the extended data check (tests/dwg/check_convert.py --xdata).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "drawing/dwg/writer/dwg_writer.h"
#include "drawing/dxf/dxf_reader.h"
#include "drawing/files/files.h"
#include "drawing/model/document.h"

namespace vx::drawing {
namespace {

std::span<const std::uint8_t> Span(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

Document ReadBack(const std::string& bytes, const std::string& what) {
  Document doc;
  const FileResult r = OpenBytes(doc, Span(bytes), what);
  EXPECT_TRUE(r.ok) << what << ": " << r.message;
  return doc;
}

// A damaged DXF file: its second line has the handle of the first, its layer the handle of
// its third line; HANDSEED is below the handles it uses.
constexpr const char* kRepeatedHandles =
    "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$HANDSEED\n5\n20\n0\nENDSEC\n"
    "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n5\n2\n0\nLAYER\n5\n2C\n2\nPARTS\n70\n0\n62\n3\n0\nENDTAB\n0\nENDSEC\n"
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLINE\n5\n2A\n8\nPARTS\n10\n0\n20\n0\n11\n1\n21\n0\n"
    "0\nLINE\n5\n2A\n8\nPARTS\n10\n0\n20\n1\n11\n1\n21\n1\n"
    "0\nLINE\n5\n2C\n8\nPARTS\n10\n0\n20\n2\n11\n1\n21\n2\n"
    "0\nENDSEC\n0\nEOF\n";

// Each handle once, in the order of the file's holders: the layer keeps 2C, the first line
// 2A; the lines that met a taken handle get new ones above every handle the file used, in
// every DWG version and in DXF, and keep them through a second save.
TEST(KeptHandles, AHandleMetTwiceStaysWithItsFirstHolderAndTheOthersGetNewOnes) {
  Document read;
  ASSERT_TRUE(dxf::ReadDxf(read, kRepeatedHandles, "repeated.dxf").ok);
  ASSERT_EQ(read.entities.size(), 3u);
  EXPECT_EQ(read.layers.at(static_cast<std::size_t>(read.FindLayer("PARTS"))).handle, 0x2Cu);
  EXPECT_EQ(read.file_handles.entities, (std::vector<FileHandle>{0x2A, kNoHandle, kNoHandle}));
  EXPECT_GT(read.file_handles.seed, 0x2Cu);

  std::vector<std::pair<std::string, std::string>> saves;
  for (const dwg::WrittenVersion& v : dwg::kWrittenVersions)
    saves.emplace_back(std::string(v.year), FileBytes(read, FileFormat::kDwg, SaveOptions{v.version}));
  saves.emplace_back("dxf", FileBytes(read, FileFormat::kDxf));
  for (const auto& [what, bytes] : saves) {
    SCOPED_TRACE(what);
    const Document back = ReadBack(bytes, what);
    const std::vector<FileHandle>& h = back.file_handles.entities;
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(h[0], 0x2Au);
    EXPECT_EQ(back.layers.at(static_cast<std::size_t>(back.FindLayer("PARTS"))).handle, 0x2Cu);
    // The new ones: nothing dropped them as taken on the way back, and they lie above the file's.
    EXPECT_GE(h[1], read.file_handles.seed);
    EXPECT_GE(h[2], read.file_handles.seed);
    EXPECT_NE(h[1], h[2]);
    EXPECT_GT(back.file_handles.seed, std::max(h[1], h[2]));
    const std::string again = what == "dxf" ? FileBytes(back, FileFormat::kDxf)
                                            : FileBytes(back, FileFormat::kDwg, SaveOptions{dwg::kWrittenVersions[0].version});
    EXPECT_EQ(ReadBack(again, what + " again").file_handles.entities, h);
  }
}

}  // namespace
}  // namespace vx::drawing
