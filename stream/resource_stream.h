#pragma once
// ResourceStream: a FileStream that can also read a module resource in place. "RSC://NAME" names
// a resource of the program's own module; with a module given, a name is looked up there;
// otherwise the name is a file path and the stream behaves as a FileStream.

#include <cstddef>

#include "stream/file_stream.h"

namespace stream {

inline constexpr platform::FileHandle kResourceFileHandle = 1;  // "open" while on a resource

class ResourceStream : public FileStream {
 public:
  explicit ResourceStream(platform::FileSystem& fileSystem = platform::DefaultFileSystem());
  ~ResourceStream() override;

  uint8_t Open(const WideChar* name, const WideChar* type, platform::ModuleHandle module) override;
  uint8_t Close() override;
  uint8_t Read(void* buffer, int32_t length, int32_t* count) override;
  uint32_t ReadBits(int32_t bits) override;
  // The resource's stored bytes, in place; none outside resource mode.
  platform::ResourceBytes StoredBytes() const { return {resourceData, resourceSize}; }
  // A resource lies in memory: the decoder reads it in place, without a call per code.
  bool LendBits(codec::MemoryBits* window) override;
  void TakeBackBits(const codec::MemoryBits& window) override;

 protected:
  bool InResourceMode() const { return resourceHandle != nullptr; }

  const void* resourceHandle = nullptr;
  const uint8_t* resourceData = nullptr;
  uint32_t resourceSize = 0;
  int32_t readPosition = 0;

 private:
  // The reader's place as a bit offset into the resource, and back: readPosition counts the
  // bytes fetched, bitMask marks the next bit of the last one.
  size_t BitOffset() const;
  void SetBitOffset(size_t offset);
};

}  // namespace stream
