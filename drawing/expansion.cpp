#include "drawing/expansion.h"

#include "core/error.h"
#include "drawing/kinds.h"

namespace vx::drawing {

bool ExpandEntity(Document& doc, std::size_t index) {
  if (index >= doc.entities.size()) Fail(kOutOfRange);
  if (!IsComposite(doc.entities[index])) Fail(kInvalidCall);
  // Filled in with the readers of CAD files.
  return false;
}

}  // namespace vx::drawing
