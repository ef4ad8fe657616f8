#pragma once
// REGION (37), 3DSOLID (38) and BODY (39): the modeller's description of the body. Version 1
// holds SAT text in blocks of a given size, each character above a space stored as 159 less
// it; version 2 holds SAB bytes, with no size, up to their end mark. Then the wireframe's
// point and isolines (the wires and silhouettes after them are a picture of the body, not
// read: the writer writes none); from R2007 a version 2 body names its materials and its
// history. From R2013 the description may lie in the data store instead (has_ds_data), and
// then the object holds nothing of it that is read here.
#include <string>
#include <vector>

#include "drawing/dwg/objects/common.h"
#include "drawing/model/modeler.h"

namespace vx::drawing::dwg {

inline constexpr std::uint16_t kModelerSat = 1;
inline constexpr std::uint16_t kModelerSab = 2;
inline constexpr std::string_view kSabEndMarks[] = {"\016\003End\016\002of\016\004ACIS\r\004data",
                                                   "\016\003End\016\002of\016\003ASM\r\004data"};

struct ModelerObject {
  EntityCommon common;
  bool empty = true;
  bool unknown = false;
  std::uint16_t format = kModelerSat;
  std::vector<std::string> sat_blocks;  // as stored (enciphered)
  std::string sab;
  bool wireframe = false, has_point = false, isolines_present = false;
  Vec3 point;
  std::uint32_t isolines = 0;
  bool empty_bit = true;
  Handle history = 0;  // R2007+, version 2
};

template <class IO>
void SabBytes(IO& io, std::string& sab) {
  if constexpr (IO::kReading) {
    sab.clear();
    for (;;) {
      if (io.DataRemaining() < 8) io.Unsupported("modeller data without the end mark of its binary form");
      std::uint8_t c = 0;
      io.RC(c);
      sab.push_back(static_cast<char>(c));
      bool ended = false;
      for (std::string_view mark : kSabEndMarks)
        ended = ended || (sab.size() >= mark.size() && std::string_view(sab).substr(sab.size() - mark.size()) == mark);
      if (ended) return;
    }
  } else {
    io.Bytes(sab, sab.size());
  }
}

template <class IO>
void Fields(IO& io, ModelerObject& o) {
  EntityData(io, o.common);
  io.B(o.empty);
  if (!o.empty && !o.common.has_ds_data) {
    io.B(o.unknown);
    io.BS(o.format);
    if (o.format == kModelerSat) {
      if constexpr (IO::kReading) {
        o.sat_blocks.clear();
        for (;;) {
          std::uint32_t size = 0;
          io.BL(size);
          if (size == 0) break;
          o.sat_blocks.emplace_back();
          io.Bytes(o.sat_blocks.back(), size);
        }
      } else {
        for (std::string& b : o.sat_blocks) {
          auto size = static_cast<std::uint32_t>(b.size());
          io.BL(size);
          io.Bytes(b, size);
        }
        std::uint32_t end = 0;
        io.BL(end);
      }
    } else if (o.format == kModelerSab) {
      SabBytes(io, o.sab);
    } else {
      io.Unsupported("modeller data format");
    }
    io.B(o.wireframe);
    if (o.wireframe) {
      io.B(o.has_point);
      if (o.has_point) io.BD3(o.point);
      io.BL(o.isolines);
      io.B(o.isolines_present);
      if constexpr (!IO::kReading) {
        // No wires and no silhouettes: the reader rebuilds its picture of the body.
        if (o.isolines_present) {
          std::uint32_t none = 0;
          io.BL(none);
          io.BL(none);
        }
      }
    }
    if constexpr (!IO::kReading) {
      io.B(o.empty_bit);
      if (io.version >= Version::R2007 && o.format == kModelerSab) {
        std::uint32_t materials = 0;
        io.BL(materials);
      }
    }
  }
  io.HandleStream();
  EntityHandles(io, o.common);
  if constexpr (!IO::kReading) {
    if (!o.empty && io.version >= Version::R2007 && o.format == kModelerSab) io.H(o.history, RefCode::kSoftPointer);
  }
}

}  // namespace vx::drawing::dwg
