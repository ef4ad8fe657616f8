#pragma once
// The parts every object shares: the prefix (type, bit size, handle, extended data), the
// common data of non-entity objects and of entities, and their common handles; the colours of
// objects (CmColor) and of entities (ENC from R2004).
#include <cstdint>
#include <string>
#include <vector>

#include "drawing/dwg/bits/bit_codes.h"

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

// Bit 0 of an entity's invisibility (BS; DXF 60): the entity is not shown.
inline constexpr std::uint16_t kInvisibleBit = 1;

// Entity modes (BB).
inline constexpr std::uint8_t kEntmodeOwned = 0;  // owner handle stored (block contents)
inline constexpr std::uint8_t kEntmodePaper = 1;
inline constexpr std::uint8_t kEntmodeModel = 2;

struct ObjectCommon {
  ObjectPrefix prefix;
  std::vector<Handle> reactors;
  bool xdictionary_missing = false;  // R2004+: no xdictionary handle is stored
  bool has_ds_data = false;          // R2013+: binary data in the data store section
  Handle owner = 0;
  Handle xdictionary = 0;
};

// A colour of a non-entity object (layer, header variables, ...). R13 to R2000 store the index
// only; from R2004 a BL follows whose top byte says what it is (kColorMethod*), then a byte of
// flags and, as they say, the colour's name and its colour book's name.
inline constexpr std::uint32_t kColorMethodByLayer = 0xC0;
inline constexpr std::uint32_t kColorMethodByBlock = 0xC1;
inline constexpr std::uint32_t kColorMethodTrueColor = 0xC2;  // RGB in the low 24 bits, red high
inline constexpr std::uint32_t kColorMethodIndex = 0xC3;      // the index in the low byte
inline constexpr std::uint8_t kColorHasName = 1;
inline constexpr std::uint8_t kColorHasBookName = 2;

struct CmColor {
  std::uint16_t index = 7;
  std::uint32_t value = 0;  // R2004+: method << 24 | value
  std::uint8_t flags = 0;
  std::string name, book_name;

  std::uint32_t Method() const { return value >> 24; }
};

inline CmColor IndexColor(std::uint16_t index) {
  CmColor c;
  c.index = index;
  return c;
}

template <class IO>
void Cmc(IO& io, CmColor& c) {
  io.CMC(c.index);
  if (io.version < Version::R2004) return;
  io.BL(c.value);
  io.RC(c.flags);
  if (c.flags & kColorHasName) io.TV(c.name);
  if (c.flags & kColorHasBookName) io.TV(c.book_name);
}

// An entity's colour from R2004 (ENC): a BS whose low 9 bits are the index and whose high
// bits say what follows: a true colour (BL), a reference to a colour book colour (a handle in
// the handle stream, no BL) and a transparency (BL).
inline constexpr std::uint16_t kEncIndexMask = 0x01FF;
inline constexpr std::uint16_t kEncTrueColor = 0x8000;
inline constexpr std::uint16_t kEncBookColor = 0x4000;
inline constexpr std::uint16_t kEncTransparency = 0x2000;

struct EntityCommon {
  ObjectPrefix prefix;
  bool has_graphic = false;
  std::string graphic;
  std::uint8_t entmode = kEntmodeModel;
  std::vector<Handle> reactors;
  bool xdictionary_missing = false;  // R2004+
  bool is_bylayer_ltype = true;      // R13-R14
  bool nolinks = true;               // 1: previous/next are implied (+1/-1), not stored
  bool has_ds_data = false;          // R2013+
  std::uint16_t color = 256;         // R2004+: with the kEnc* flags in its high bits
  std::uint32_t true_color = 0;      // R2004+, kEncTrueColor: 0xC2RRGGBB
  std::uint32_t transparency = 0;    // R2004+, kEncTransparency
  double ltype_scale = 1.0;
  std::uint8_t ltype_flags = kStyleByLayer;
  std::uint8_t plotstyle_flags = kStyleByLayer;
  std::uint8_t material_flags = kStyleByLayer;  // R2007+
  std::uint8_t shadow_flags = 0;                // R2007+
  bool full_visualstyle = false, face_visualstyle = false, edge_visualstyle = false;  // R2010+
  std::uint16_t invisibility = 0;
  std::uint8_t lineweight = kLineweightByLayerCode;
  // Handle stream.
  Handle owner = 0;
  Handle xdictionary = 0;
  Handle prev = 0, next = 0;
  Handle color_book = 0;  // R2004+, kEncBookColor
  Handle layer = 0;
  Handle ltype = 0;
  Handle material = 0;
  Handle plotstyle = 0;
  Handle visualstyles[3] = {0, 0, 0};  // full, face, edge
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

// Type, bit size (R2000 to R2007; R2010+ frame the handle stream instead), own handle,
// extended data.
template <class IO>
void Prefix(IO& io, ObjectPrefix& p) {
  io.OT(p.type);
  if (io.version >= Version::R2000 && io.version < Version::R2010) io.BitSize();
  io.H(p.handle, RefCode::kSelf);
  Eed(io, p.eed);
}

// R2004+: whether the xdictionary handle is left out; R2013+: data store data.
template <class IO>
void XdictionaryFlags(IO& io, bool& xdictionary_missing, bool& has_ds_data) {
  if (io.version >= Version::R2004) io.B(xdictionary_missing);
  if (io.version >= Version::R2013) io.B(has_ds_data);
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
  if (io.version < Version::R2000) io.BitSize();
  Reactors(io, c.reactors);
  XdictionaryFlags(io, c.xdictionary_missing, c.has_ds_data);
}

// First handles of a non-entity object (call after io.HandleStream()).
template <class IO>
void ObjectHandles(IO& io, ObjectCommon& c) {
  io.H(c.owner, RefCode::kSoftPointer);
  for (Handle& r : c.reactors) io.H(r, RefCode::kSoftPointer);
  if (!c.xdictionary_missing) io.H(c.xdictionary, RefCode::kHardOwner);
}

// ENC, the colour of an entity from R2004.
template <class IO>
void EntityColor(IO& io, EntityCommon& c) {
  io.BS(c.color);
  if (c.color & kEncBookColor) {
    // The colour is a colour book's; its handle is among the entity's common handles.
  } else if (c.color & kEncTrueColor) {
    io.BL(c.true_color);
  }
  if (c.color & kEncTransparency) io.BL(c.transparency);
}

template <class IO>
void EntityData(IO& io, EntityCommon& c) {
  Prefix(io, c.prefix);
  io.B(c.has_graphic);
  if (c.has_graphic) {
    if (io.version >= Version::R2010) {
      std::uint64_t size = c.graphic.size();
      io.BLL(size);
      io.Bytes(c.graphic, static_cast<std::size_t>(size));
    } else {
      std::uint32_t size = static_cast<std::uint32_t>(c.graphic.size());
      io.RL(size);
      io.Bytes(c.graphic, size);
    }
  }
  if (io.version < Version::R2000) io.BitSize();
  io.BB(c.entmode);
  Reactors(io, c.reactors);
  if (io.version >= Version::R2004) io.B(c.xdictionary_missing);
  if (io.version < Version::R2000) io.B(c.is_bylayer_ltype);
  // From R2004 the entities of a block are listed by their owner: no links are stored.
  if (io.version < Version::R2004) io.B(c.nolinks);
  if (io.version >= Version::R2013) io.B(c.has_ds_data);
  if (io.version >= Version::R2004) EntityColor(io, c);
  else io.CMC(c.color);
  io.BD(c.ltype_scale);
  if (io.version >= Version::R2000) {
    io.BB(c.ltype_flags);
    io.BB(c.plotstyle_flags);
  }
  if (io.version >= Version::R2007) {
    io.BB(c.material_flags);
    io.RC(c.shadow_flags);
  }
  if (io.version >= Version::R2010) {
    io.B(c.full_visualstyle);
    io.B(c.face_visualstyle);
    io.B(c.edge_visualstyle);
  }
  io.BS(c.invisibility);
  if (io.version >= Version::R2000) io.RC(c.lineweight);
}

// The vertices of a polyline (or the attributes of an insert): R13 to R2000 name the first and
// the last and chain the rest; from R2004 a count in the data and a list among the handles.
template <class IO>
void OwnedCount(IO& io, std::vector<Handle>& owned) {
  if (io.version < Version::R2004) return;
  auto n = static_cast<std::uint32_t>(owned.size());
  io.BL(n);
  io.Items(owned, n);
}

template <class IO>
void OwnedHandles(IO& io, Handle& first, Handle& last, std::vector<Handle>& owned) {
  if (io.version >= Version::R2004) {
    for (Handle& h : owned) io.H(h, RefCode::kHardOwner);
    return;
  }
  io.H(first, RefCode::kSoftPointer);
  io.H(last, RefCode::kSoftPointer);
}

// Common handles of an entity (call after io.HandleStream()).
template <class IO>
void EntityHandles(IO& io, EntityCommon& c) {
  if (c.entmode == kEntmodeOwned) io.H(c.owner, RefCode::kSoftPointer);
  for (Handle& r : c.reactors) io.H(r, RefCode::kSoftPointer);
  if (!c.xdictionary_missing) io.H(c.xdictionary, RefCode::kHardOwner);
  if (io.version < Version::R2000) {
    io.H(c.layer, RefCode::kHardPointer);
    if (!c.is_bylayer_ltype) io.H(c.ltype, RefCode::kHardPointer);
  }
  if (io.version < Version::R2004 && !c.nolinks) {
    io.H(c.prev, RefCode::kSoftPointer);
    io.H(c.next, RefCode::kSoftPointer);
  }
  if (io.version >= Version::R2004 && (c.color & kEncBookColor)) io.H(c.color_book, RefCode::kHardPointer);
  if (io.version >= Version::R2000) {
    io.H(c.layer, RefCode::kHardPointer);
    if (c.ltype_flags == kStyleHandle) io.H(c.ltype, RefCode::kHardPointer);
  }
  if (io.version >= Version::R2007 && c.material_flags == kStyleHandle) io.H(c.material, RefCode::kHardPointer);
  if (io.version >= Version::R2000 && c.plotstyle_flags == kStyleHandle) io.H(c.plotstyle, RefCode::kHardPointer);
  if (io.version >= Version::R2010) {
    const bool present[3] = {c.full_visualstyle, c.face_visualstyle, c.edge_visualstyle};
    for (int k = 0; k < 3; ++k)
      if (present[k]) io.H(c.visualstyles[k], RefCode::kHardPointer);
  }
}

}  // namespace vx::drawing::dwg
