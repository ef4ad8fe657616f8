// Opening DXF files through OpenFile: by name or by content, the document replaced only when
// the whole file was read; the palette stays as it was (the file's colours are standard indices).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "drawing/dxf/dxf_writer.h"
#include "drawing/files/files.h"
#include "tests/dxf/sample_documents.h"

namespace vx::drawing {
namespace {

namespace fs = std::filesystem;

// The process id in the directory name keeps test processes that run at the same time apart. The
// stream is a temporary, so it is flushed and closed at the end of its statement, before a caller
// opens the path.
fs::path Scratch(const std::string& name, const std::string& bytes) {
  fs::path dir = fs::temp_directory_path() / ("vx_dxf_open_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::path p = dir / name;
  std::ofstream(p, std::ios::binary) << bytes;
  return p;
}

// Holds one entity and one changed palette entry, so that a test can tell a replaced document from
// a kept one.
Document Existing() {
  Document doc;
  doc.entities.push_back(Entity{PointGeom{{1, 2, 3}}});
  doc.palette[1] = 0x123456;
  return doc;
}

TEST(DxfOpenFile, ReadsByNameOrContentAndKeepsThePalette) {
  std::string bytes = dxf::WriteDxf(test::FileKindsDocument());
  for (const char* name : {"part.DXF", "part.txt"}) {
    Document doc = Existing();
    FileResult r = OpenFile(doc, Scratch(name, bytes).string());
    ASSERT_TRUE(r.ok) << r.message;
    // Equal counts also show that the point of Existing() is gone: the entities are replaced, not
    // appended to.
    EXPECT_EQ(doc.entities.size(), test::FileKindsDocument().entities.size()) << name;
    EXPECT_EQ(doc.palette, Existing().palette);
    EXPECT_EQ(doc.blocks.size(), 2u);
  }
}

TEST(DxfOpenFile, AFailedReadLeavesTheDocumentAsItWas) {
  std::string bytes = dxf::WriteDxf(test::FileKindsDocument());
  Document doc = Existing();
  // Half of the bytes cannot reach the closing EOF record, so the read has to fail part of the way
  // through.
  fs::path cut = Scratch("cut.dxf", bytes.substr(0, bytes.size() / 2));
  FileResult r = OpenFile(doc, cut.string());
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find(cut.string()), std::string::npos) << r.message;
  EXPECT_NE(r.message.find("line "), std::string::npos) << r.message;
  ASSERT_EQ(doc.entities.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<PointGeom>(doc.entities[0].geometry));
  // Removes the directory of this process, with the files of the test above if it ran here too.
  fs::remove_all(cut.parent_path());
}

}  // namespace
}  // namespace vx::drawing
