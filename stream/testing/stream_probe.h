/*
 * Exposes ResourceStream's protected and inherited state through read-only accessors, so tests can
 * check the bit reader, file handle, resource position and mode.
 */
#pragma once
// A ResourceStream whose inner state tests can look at.

#include "stream/resource_stream.h"

namespace stream::testing {

class StreamProbe : public ResourceStream {
 public:
  using ResourceStream::ResourceStream;
  uint8_t Rack() const { return bitRack; }
  uint8_t Mask() const { return bitMask; }
  int32_t Buffered() const { return bitCount; }
  bool HasCodec() const { return codec != nullptr; }
  bool AtEnd() const { return endOfData; }
  platform::FileHandle Handle() const { return fileHandle; }
  uint32_t ResourceSize() const { return resourceSize; }
  int32_t ReadPosition() const { return readPosition; }
  bool InResource() const { return InResourceMode(); }
};

}  // namespace stream::testing
