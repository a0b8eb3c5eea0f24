#include "stream/resource_stream.h"

#include <cstring>

namespace {
constexpr WideChar kOwnModulePrefix[] = u"RSC://";
constexpr size_t kOwnModulePrefixLength = 6;
}  // namespace

ResourceStream::ResourceStream(platform::FileSystem& files) : FileStream(files) {}

ResourceStream::~ResourceStream() = default;

uint8_t ResourceStream::Open(const WideChar* name, const WideChar* type,
                             platform::ModuleHandle module) {
  const WideChar* resourceName = name;
  platform::ModuleHandle searched = module;
  if (WideStartsWith(name, kOwnModulePrefix, kOwnModulePrefixLength)) {
    resourceName = name + kOwnModulePrefixLength;
    searched = platform::OwnModule();
  } else if (module == nullptr) {
    return FileStream::Open(name, type, module);
  }
  const platform::FoundResource found = fileSystem.FindModuleResource(searched, resourceName, type);
  readPosition = 0;
  resourceSize = 0;
  if (found != nullptr) {
    resourceHandle = fileSystem.LoadModuleResource(searched, found);
    resourceSize = fileSystem.ModuleResourceSize(searched, found);
  }
  if (resourceHandle != nullptr)
    resourceData = static_cast<const uint8_t*>(fileSystem.LockModuleResource(resourceHandle));
  if (resourceData == nullptr) {
    // Without its bytes the stream cannot read the resource: it stays closed.
    resourceHandle = nullptr;
    return 1;
  }
  fileHandle = kResourceFileHandle;
  return 0;
}

uint8_t ResourceStream::Close() {
  if (!InResourceMode()) return FileStream::Close();
  resourceHandle = nullptr;
  resourceData = nullptr;
  fileHandle = platform::kInvalidFileHandle;
  return 0;
}

uint8_t ResourceStream::Read(void* buffer, int32_t length, int32_t* count) {
  if (!InResourceMode()) return FileStream::Read(buffer, length, count);
  if (codec != nullptr) {
    DecodeInto(static_cast<uint8_t*>(buffer), length, count);
    return 0;
  }
  const int64_t remaining = int64_t{static_cast<int32_t>(resourceSize)} - readPosition;
  if (remaining <= 0) {
    if (count != nullptr) *count = 0;
    return 1;
  }
  const int32_t delivered =
      length < remaining ? (length > 0 ? length : 0) : static_cast<int32_t>(remaining);
  std::memcpy(buffer, resourceData + readPosition, static_cast<size_t>(delivered));
  readPosition += delivered;
  if (count != nullptr) *count = delivered;
  return 0;
}

uint32_t ResourceStream::ReadBits(int32_t bits) {
  if (!InResourceMode()) return FileStream::ReadBits(bits);
  return ReadBitsWith(bits, [this] {
    if (readPosition >= static_cast<int32_t>(resourceSize)) return false;
    bitRack = resourceData[readPosition++];
    return true;
  });
}
