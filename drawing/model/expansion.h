#pragma once
// Expansion of composite entities: an insert into its block's entities (transformed by its
// insertion point, scale, rotation, extrusion and MINSERT grid), a polyline with arc
// segments into lines and arcs. The parts are appended to the document's entity list.
//
// The caps of expanding inserts are one rule, shared by the expansion here and by the walk of
// the pictures (drawing/render/walk.h): a hostile file (a block that inserts itself many
// times, a MINSERT grid of a large block) could otherwise ask for billions of parts.
#include <cstddef>

#include "drawing/model/document.h"

namespace vx::drawing {

// Inserts nest at most this deep; deeper ones (a block that, through others, inserts itself)
// are left out.
inline constexpr int kMaxBlockDepth = 16;
// One expansion makes at most this many parts (the entities it places) ...
inline constexpr std::size_t kMaxExpandedParts = 5'000'000;
// ... and visits at most this many insert cells and block entities (a vast grid of an empty
// block makes no parts but takes as long).
inline constexpr std::size_t kMaxExpansionSteps = 20'000'000;

// What one expansion has made and visited, against the caps.
class ExpansionBudget {
 public:
  // One insert cell or block entity visited; false once the steps are spent.
  bool Step() { return ++steps_ <= kMaxExpansionSteps; }
  // One part made; false once the parts are spent.
  bool Part() { return ++parts_ <= kMaxExpandedParts; }
  bool Spent() const { return steps_ > kMaxExpansionSteps || parts_ > kMaxExpandedParts; }
  std::size_t Parts() const { return parts_ < kMaxExpandedParts ? parts_ : kMaxExpandedParts; }

 private:
  std::size_t steps_ = 0, parts_ = 0;
};

// Appends the parts of entity `index`; returns whether anything was appended.
bool ExpandEntity(Document& doc, std::size_t index);

}  // namespace vx::drawing
