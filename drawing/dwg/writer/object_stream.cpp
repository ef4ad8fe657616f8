/*
 * Starts the buffer with the room skipped, and raises the oversize error.
 */
#include "drawing/dwg/writer/object_stream.h"

#include "core/error.h"

namespace vx::drawing::dwg {

ObjectStream::ObjectStream(std::size_t expected_bytes, std::size_t room, Version version) : first_(room) {
  out_.version = version;
  out_.Reserve(room + expected_bytes);
  // Map offsets count from here, so the first object gets 0.
  out_.SkipBytes(room);
}

void ObjectStream::ObjectTooLarge() { Fail("DWG writer: object too large"); }

}  // namespace vx::drawing::dwg
