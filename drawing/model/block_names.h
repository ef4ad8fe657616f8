#pragma once
// Names of the blocks read from a file. A block whose name begins with "*" is anonymous (*U,
// *D, *X, *T ... followed by its number, as CAD programs name them); it keeps the name the
// file gives it, unless that name is no more than its prefix ("*U") or another block of the
// file has it already: such a block is numbered as CAD programs number anonymous blocks, with
// its prefix and the lowest number no block of the file uses (*U1, *U2 ...), so that every
// anonymous block has a name of its own. Names are compared without case.
#include <vector>

#include "drawing/model/document.h"

namespace vx::drawing {

void NumberAnonymousBlocks(std::vector<Block>& blocks);

}  // namespace vx::drawing
