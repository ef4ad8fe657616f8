#pragma once
// The parts every object shares: the prefix (type, bit size, handle, extended data), the
// common data of non-entity objects and of entities, and their common handles.
#include <cstdint>
#include <string>
#include <vector>

#include "drawing/dwg/bit_codes.h"

namespace vx::drawing::dwg {

// One block of extended entity data: the application and the raw bytes.
struct EedBlock {
  Handle app = 0;
  std::string data;
};

struct ObjectPrefix {
  std::uint16_t type = 0;
  Handle handle = 0;
  std::vector<EedBlock> eed;
};

// Lineweight code stored in an entity's RC: 29 is "by layer" (see drawing/lineweights.h).
inline constexpr std::uint8_t kLineweightByLayerCode = 29;

// Linetype and plot style flags of an entity (BB): 3 means a handle follows.
inline constexpr std::uint8_t kStyleByLayer = 0;
inline constexpr std::uint8_t kStyleByBlock = 1;
inline constexpr std::uint8_t kStyleContinuous = 2;
inline constexpr std::uint8_t kStyleHandle = 3;

// Entity modes (BB).
inline constexpr std::uint8_t kEntmodeOwned = 0;  // owner handle stored (block contents)
inline constexpr std::uint8_t kEntmodePaper = 1;
inline constexpr std::uint8_t kEntmodeModel = 2;

struct ObjectCommon {
  ObjectPrefix prefix;
  std::vector<Handle> reactors;
  Handle owner = 0;
  Handle xdictionary = 0;
};

struct EntityCommon {
  ObjectPrefix prefix;
  bool has_graphic = false;
  std::string graphic;
  std::uint8_t entmode = kEntmodeModel;
  std::vector<Handle> reactors;
  bool is_bylayer_ltype = true;  // R13-R14
  bool nolinks = true;           // 1: previous/next are implied (+1/-1), not stored
  std::uint16_t color = 256;
  double ltype_scale = 1.0;
  std::uint8_t ltype_flags = kStyleByLayer;
  std::uint8_t plotstyle_flags = kStyleByLayer;
  std::uint16_t invisibility = 0;
  std::uint8_t lineweight = kLineweightByLayerCode;
  // Handle stream.
  Handle owner = 0;
  Handle xdictionary = 0;
  Handle prev = 0, next = 0;
  Handle layer = 0;
  Handle ltype = 0;
  Handle plotstyle = 0;
};

template <class IO>
void Eed(IO& io, std::vector<EedBlock>& eed) {
  if constexpr (IO::kReading) {
    eed.clear();
    for (;;) {
      std::uint16_t size = 0;
      io.BS(size);
      if (size == 0) break;
      EedBlock& b = eed.emplace_back();
      io.H(b.app, RefCode::kHardPointer);
      io.Bytes(b.data, size);
    }
  } else {
    for (EedBlock& b : eed) {
      auto size = static_cast<std::uint16_t>(b.data.size());
      io.BS(size);
      io.H(b.app, RefCode::kHardPointer);
      io.Bytes(b.data, size);
    }
    std::uint16_t end = 0;
    io.BS(end);
  }
}

// Type, bit size (R2000 position), own handle, extended data.
template <class IO>
void Prefix(IO& io, ObjectPrefix& p) {
  io.BS(p.type);
  if (io.version == Version::R2000) io.BitSize();
  io.H(p.handle, RefCode::kSelf);
  Eed(io, p.eed);
}

template <class IO>
void Reactors(IO& io, std::vector<Handle>& reactors) {
  auto n = static_cast<std::uint32_t>(reactors.size());
  io.BL(n);
  io.Items(reactors, n);
}

// Data of a non-entity object before its own fields.
template <class IO>
void ObjectData(IO& io, ObjectCommon& c) {
  Prefix(io, c.prefix);
  if (io.version != Version::R2000) io.BitSize();
  Reactors(io, c.reactors);
}

// First handles of a non-entity object (call after io.HandleStream()).
template <class IO>
void ObjectHandles(IO& io, ObjectCommon& c) {
  io.H(c.owner, RefCode::kSoftPointer);
  for (Handle& r : c.reactors) io.H(r, RefCode::kSoftPointer);
  io.H(c.xdictionary, RefCode::kHardOwner);
}

template <class IO>
void EntityData(IO& io, EntityCommon& c) {
  Prefix(io, c.prefix);
  io.B(c.has_graphic);
  if (c.has_graphic) {
    std::uint32_t size = static_cast<std::uint32_t>(c.graphic.size());
    io.RL(size);
    io.Bytes(c.graphic, size);
  }
  if (io.version != Version::R2000) io.BitSize();
  io.BB(c.entmode);
  Reactors(io, c.reactors);
  if (io.version != Version::R2000) io.B(c.is_bylayer_ltype);
  io.B(c.nolinks);
  io.CMC(c.color);
  io.BD(c.ltype_scale);
  if (io.version == Version::R2000) {
    io.BB(c.ltype_flags);
    io.BB(c.plotstyle_flags);
  }
  io.BS(c.invisibility);
  if (io.version == Version::R2000) io.RC(c.lineweight);
}

// Common handles of an entity (call after io.HandleStream()).
template <class IO>
void EntityHandles(IO& io, EntityCommon& c) {
  if (c.entmode == kEntmodeOwned) io.H(c.owner, RefCode::kSoftPointer);
  for (Handle& r : c.reactors) io.H(r, RefCode::kSoftPointer);
  io.H(c.xdictionary, RefCode::kHardOwner);
  if (io.version != Version::R2000) {
    io.H(c.layer, RefCode::kHardPointer);
    if (!c.is_bylayer_ltype) io.H(c.ltype, RefCode::kHardPointer);
  }
  if (!c.nolinks) {
    io.H(c.prev, RefCode::kSoftPointer);
    io.H(c.next, RefCode::kSoftPointer);
  }
  if (io.version == Version::R2000) {
    io.H(c.layer, RefCode::kHardPointer);
    if (c.ltype_flags == kStyleHandle) io.H(c.ltype, RefCode::kHardPointer);
    if (c.plotstyle_flags == kStyleHandle) io.H(c.plotstyle, RefCode::kHardPointer);
  }
}

}  // namespace vx::drawing::dwg
