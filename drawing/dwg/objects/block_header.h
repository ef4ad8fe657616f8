#pragma once
// BLOCK_HEADER (49): a block table record. It owns its BLOCK and ENDBLK entities and, in R13
// to R2000, names the first and last entity of its contents (the rest follow the chain); from
// R2004 it lists all of them.
#include <string>
#include <vector>

#include "drawing/dwg/objects/table_entry.h"

namespace vx::drawing::dwg {

struct BlockHeaderObject {
  TableEntry entry;
  bool anonymous = false, has_attdefs = false, is_xref = false, xref_overlaid = false;
  bool loaded = false;
  Vec3 base;
  std::string xref_path;
  std::vector<Handle> inserts;  // R2000+: the INSERTs of this block
  std::string description;
  std::string preview;
  std::uint16_t insert_units = 0;  // R2007+
  bool explodable = true;          // R2007+
  std::uint8_t block_scaling = 0;  // R2007+
  std::vector<Handle> entities;    // R2004+: the entities of the block, in order
  Handle xref = 0;
  Handle block_entity = 0;
  Handle first_entity = 0, last_entity = 0;
  Handle endblk_entity = 0;
  Handle layout = 0;
};

template <class IO>
void Fields(IO& io, BlockHeaderObject& o) {
  EntryData(io, o.entry);
  io.B(o.anonymous);
  io.B(o.has_attdefs);
  io.B(o.is_xref);
  io.B(o.xref_overlaid);
  if (io.version >= Version::R2000) io.B(o.loaded);
  auto owned = static_cast<std::uint32_t>(o.entities.size());
  if (io.version >= Version::R2004) {
    io.BL(owned);
    io.Items(o.entities, owned);
  }
  io.BD3(o.base);
  io.TV(o.xref_path);
  if (io.version >= Version::R2000) {
    // One non-zero RC per insert handle, then a zero.
    if constexpr (IO::kReading) {
      std::uint32_t count = 0;
      for (std::uint8_t c = 1; (io.RC(c), c != 0);) ++count;
      io.Items(o.inserts, count);
    } else {
      for (std::size_t i = 0; i < o.inserts.size(); ++i) {
        std::uint8_t one = 1;
        io.RC(one);
      }
      std::uint8_t end = 0;
      io.RC(end);
    }
    io.TV(o.description);
    auto size = static_cast<std::uint32_t>(o.preview.size());
    io.BL(size);
    io.Bytes(o.preview, size);
  }
  if (io.version >= Version::R2007) {
    io.BS(o.insert_units);
    io.B(o.explodable);
    io.RC(o.block_scaling);
  }
  io.HandleStream();
  ObjectHandles(io, o.entry.common);
  io.H(o.xref, RefCode::kHardPointer);
  io.H(o.block_entity, RefCode::kHardOwner);
  if (io.version >= Version::R2004) {
    for (Handle& h : o.entities) io.H(h, RefCode::kHardOwner);
  } else if (!o.is_xref && !o.xref_overlaid) {
    io.H(o.first_entity, RefCode::kSoftPointer);
    io.H(o.last_entity, RefCode::kSoftPointer);
  }
  io.H(o.endblk_entity, RefCode::kHardOwner);
  if (io.version >= Version::R2000) {
    for (Handle& h : o.inserts) io.H(h, RefCode::kSoftPointer);
    io.H(o.layout, RefCode::kHardPointer);
  }
}

}  // namespace vx::drawing::dwg
