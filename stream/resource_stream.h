#pragma once
// ResourceStream: a FileStream that can also read a module resource in place. "RSC://NAME" names
// a resource of the program's own module; with a module given, a name is looked up there;
// otherwise the name is a file path and the stream behaves as a FileStream.

#include "stream/file_stream.h"

inline constexpr platform::FileHandle kResourceFileHandle = 1;  // "open" while on a resource

class ResourceStream : public FileStream {
 public:
  explicit ResourceStream(platform::FileSystem& fileSystem = platform::DefaultFileSystem());
  ~ResourceStream() override;

  uint8_t Open(const WideChar* name, const WideChar* type, platform::ModuleHandle module) override;
  uint8_t Close() override;
  uint8_t Read(void* buffer, int32_t length, int32_t* count) override;
  uint32_t ReadBits(int32_t bits) override;

 protected:
  bool InResourceMode() const { return resourceHandle != nullptr; }

  platform::LoadedResource resourceHandle = nullptr;
  const uint8_t* resourceData = nullptr;
  uint32_t resourceSize = 0;
  int32_t readPosition = 0;
};
