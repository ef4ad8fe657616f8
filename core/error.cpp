/*
 * Turns a message into a thrown CadError, which Step and Trap catch.
 */
#include "core/error.h"

namespace vx {

void Fail(const std::string& what) { throw CadError(what); }

}  // namespace vx
