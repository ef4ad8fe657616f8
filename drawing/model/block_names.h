#pragma once
// Names of blocks. A block whose name begins with "*" is anonymous (*U, *D, *X, *T ...
// followed by its number, as CAD programs name them), unless the name is that of model or
// paper space ("*Model_Space", "*Paper_Space..."), which name the spaces and no block of the
// document.
//
// An anonymous block keeps its name unless that name is no more than its prefix ("*U") or
// another block has it already: such a block is numbered as CAD programs number anonymous
// blocks, with its prefix and the lowest number no block uses (*U1, *U2 ...), so that every
// anonymous block has a name of its own. Names are compared without case (core/text_case.h).
// The readers number the blocks of the file they read so; the writers number the names they
// write so, after cleaning them.
#include <string>
#include <string_view>
#include <vector>

#include "drawing/model/document.h"

namespace vx::drawing {

bool IsAnonymousBlockName(std::string_view name);

// The anonymous names of the list numbered by the rule above; the others are left as they are
// (they only take the names they hold).
void NumberAnonymousNames(std::vector<std::string>& names);

void NumberAnonymousBlocks(std::vector<Block>& blocks);

}  // namespace vx::drawing
