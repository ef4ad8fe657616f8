// Names of anonymous blocks read from a file: kept as the file gives them, numbered the way
// CAD programs number them where a name must be made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing/model/block_names.h"

namespace vx::drawing {
namespace {

TEST(BlockNames, AnonymousBlocksGetNamesOfTheirOwn) {
  using Names = std::vector<std::string>;
  const struct {
    Names file, read;
  } cases[] = {
      {{"*U", "*U"}, {"*U1", "*U2"}},                   // two bare names: numbered
      {{"*U3", "*U", "*U"}, {"*U3", "*U1", "*U2"}},     // the file's own names are kept
      {{"*U", "*U1"}, {"*U2", "*U1"}},                  // a number in use is passed over
      {{"*D4", "*d4"}, {"*D4", "*d1"}},                 // the same name without case
      {{"*U7", "*U7", "*U"}, {"*U7", "*U1", "*U2"}},    // a repeated name
      {{"*T", "*X", "*D12"}, {"*T1", "*X1", "*D12"}},   // each prefix its own numbers
      {{"Door", "Door", "*U"}, {"Door", "Door", "*U1"}},  // named blocks are left alone
      {{"*U", "*u1"}, {"*U2", "*u1"}},
  };
  for (const auto& c : cases) {
    std::vector<Block> blocks;
    for (const std::string& n : c.file) blocks.push_back(Block{n, {}, {}});
    NumberAnonymousBlocks(blocks);
    Names read;
    for (const Block& b : blocks) read.push_back(b.name);
    EXPECT_EQ(read, c.read) << c.file.front() << " ...";
  }
}

}  // namespace
}  // namespace vx::drawing
