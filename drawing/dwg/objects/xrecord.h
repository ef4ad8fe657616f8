#pragma once
// XRECORD (79): an application's list of values, each a DXF group code and its value in raw
// bytes (xrecord_values.h); the references among the values are repeated in the handle stream
// after the common handles.
#include <cstdint>
#include <string>
#include <vector>

#include "drawing/dwg/objects/common.h"

namespace vx::drawing::dwg {

inline constexpr std::uint16_t kTypeXRecord = 0x4F;

struct XRecordRef {
  Handle handle = 0;
  RefCode code = RefCode::kSoftPointer;
};

struct XRecordObject {
  ObjectCommon common;
  std::string data;  // the values, encoded
  std::uint16_t cloning = 1;
  std::vector<XRecordRef> refs;  // written: the references of the values (read from the data)
};

template <class IO>
void Fields(IO& io, XRecordObject& o) {
  ObjectData(io, o.common);
  auto n = static_cast<std::uint32_t>(o.data.size());
  io.BL(n);
  io.Bytes(o.data, n);
  if (io.version >= Version::R2000) io.BS(o.cloning);
  io.HandleStream();
  ObjectHandles(io, o.common);
  // The references follow until the handle stream ends; the reader takes them from the data.
  if constexpr (!IO::kReading)
    for (XRecordRef& r : o.refs) io.H(r.handle, r.code);
}

}  // namespace vx::drawing::dwg
