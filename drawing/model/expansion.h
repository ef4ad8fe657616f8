#pragma once
// Expansion of composite entities: an insert into its block's entities (transformed by its
// insertion point, scale, rotation, extrusion and MINSERT grid), a polyline with arc
// segments into lines and arcs. The parts are appended to the document's entity list.
//
// The caps of expanding inserts are one rule, shared by the expansion here and by the walk of
// the pictures (drawing/render/walk.h): a hostile file (a block that inserts itself many
// times, a MINSERT grid of a large block) could otherwise ask for billions of parts. An
// expansion that reaches a cap is cut there: the parts made so far stay, with a warning, and
// the expansion of the next composite goes on as usual.
#include <cstddef>
#include <string>

#include "drawing/model/document.h"

namespace vx::drawing {

// Inserts nest at most this deep; deeper ones (a block that, through others, inserts itself)
// are left out.
inline constexpr int kMaxBlockDepth = 16;
// A 32-bit build has an address space of 2 to 4 GB, shared with its host: its caps keep the
// entity list of a capped drawing within a few hundred megabytes.
inline constexpr bool kSmallAddressSpace = sizeof(void*) < 8;
// One expansion makes at most this many parts (the entities it places) ...
inline constexpr std::size_t kMaxExpandedParts = kSmallAddressSpace ? 2'000'000 : 5'000'000;
// ... and visits at most this many insert cells and block entities (a vast grid of an empty
// block makes no parts but takes as long).
inline constexpr std::size_t kMaxExpansionSteps = 20'000'000;
// No expansion grows a document's entity list beyond this many entities (many oversized
// inserts in one file would otherwise add up): 25,000,000 entities of 96 bytes take 2.4 GB,
// the 4,000,000 of a 32-bit build (96 bytes there too) 384 MB.
inline constexpr std::size_t kMaxExpandedEntities = kSmallAddressSpace ? 4'000'000 : 25'000'000;

// The caps of one expansion; C++ hosts (and tests) may set narrower or wider ones.
struct ExpansionLimits {
  int depth = kMaxBlockDepth;
  std::size_t parts = kMaxExpandedParts;
  std::size_t steps = kMaxExpansionSteps;
  std::size_t entities = kMaxExpandedEntities;
};

// What one expansion has made and visited, against the caps.
class ExpansionBudget {
 public:
  explicit ExpansionBudget(const ExpansionLimits& limits = {}) : parts_cap_(limits.parts), steps_cap_(limits.steps) {}
  // One insert cell or block entity visited; false once the steps are spent.
  bool Step() { return ++steps_ <= steps_cap_; }
  // One part made; false once the parts are spent.
  bool Part() { return ++parts_ <= parts_cap_; }
  bool Spent() const { return steps_ > steps_cap_ || parts_ > parts_cap_; }
  std::size_t Parts() const { return parts_ < parts_cap_ ? parts_ : parts_cap_; }
  // Whether anything was visited or made.
  bool Used() const { return steps_ > 0 || parts_ > 0; }

 private:
  std::size_t parts_cap_, steps_cap_;
  std::size_t steps_ = 0, parts_ = 0;
};

// Appends the parts of entity `index`; returns whether anything was appended. An expansion
// cut at a cap says so in `warning` (naming the entity, its block and the cap); it is not an
// error.
bool ExpandEntity(Document& doc, std::size_t index, std::string* warning = nullptr,
                  const ExpansionLimits& limits = {});

}  // namespace vx::drawing
