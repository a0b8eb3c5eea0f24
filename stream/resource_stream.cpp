#include "stream/resource_stream.h"

#include <cstring>

namespace stream {
namespace {
constexpr WideChar kOwnModulePrefix[] = u"RSC://";
// The number of characters in kOwnModulePrefix, which are skipped to reach the resource name.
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
  platform::ResourceBytes bytes;
  // Reset before the lookup, so a failed Open leaves no position or size from an earlier resource.
  readPosition = 0;
  resourceSize = 0;
  // Without its bytes the stream cannot read the resource: it stays closed.
  if (!fileSystem.FindResourceBytes(searched, resourceName, type, &bytes)) return 1;
  resourceHandle = bytes.data;
  resourceData = bytes.data;
  resourceSize = bytes.size;
  // This makes IsOpen true and marks the stream as being in resource mode, although no file is
  // open.
  fileHandle = kResourceFileHandle;
  return 0;
}

uint8_t ResourceStream::Close() {
  // In resource mode there is no file to close and no FlushBits; Close only drops the memory and
  // the marker handle.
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
  // For example, a size of 100 with readPosition 96 leaves 4. A Read of 2048 then delivers 4, and
  // the next Read returns 1 with count 0, which ends copy loops.
  const int64_t remaining = int64_t{static_cast<int32_t>(resourceSize)} - readPosition;
  if (remaining <= 0) {
    if (count != nullptr) *count = 0;
    return 1;
  }
  // A negative length delivers 0 bytes.
  const int32_t delivered =
      length < remaining ? (length > 0 ? length : 0) : static_cast<int32_t>(remaining);
  std::memcpy(buffer, resourceData + readPosition, static_cast<size_t>(delivered));
  readPosition += delivered;
  if (count != nullptr) *count = delivered;
  return 0;
}

uint32_t ResourceStream::ReadBits(int32_t bits) {
  if (!InResourceMode()) return FileStream::ReadBits(bits);
  // The window starts at the reader's current bit. After a successful Take, SetBitOffset moves
  // readPosition, bitRack and bitMask past the code, so the byte-by-byte path can continue from
  // there.
  codec::MemoryBits window{resourceData, resourceSize, BitOffset()};
  uint32_t code = 0;
  if (bits <= codec::MemoryBits::kWidestTake && window.Take(bits, &code)) {
    SetBitOffset(window.bitOffset);
    return code;
  }
  // Wider than one step, or more than the resource has left: byte by byte.
  return ReadBitsWith(bits, [this] {
    // Returning false at the end of the resource makes ReadBitsWith set inputExhausted.
    if (readPosition >= static_cast<int32_t>(resourceSize)) return false;
    bitRack = resourceData[readPosition++];
    return true;
  });
}

bool ResourceStream::LendBits(codec::MemoryBits* window) {
  // In file mode the bytes are not in memory, so the decoder asks for each code.
  if (!InResourceMode()) return false;
  *window = codec::MemoryBits{resourceData, resourceSize, BitOffset()};
  return true;
}

void ResourceStream::TakeBackBits(const codec::MemoryBits& window) {
  SetBitOffset(window.bitOffset);
}

// For example, readPosition 3 with bitMask 0x20 has 6 bits left in byte 2: 24 - 6 = 18, which is
// the 16 bits of bytes 0 and 1 plus 2 bits of byte 2. With bitMask 0x80, byte readPosition has not
// been fetched yet, so the offset is readPosition * 8.
size_t ResourceStream::BitOffset() const {
  const size_t fetched = static_cast<size_t>(readPosition) * 8;
  return bitMask == 0x80 ? fetched : fetched - static_cast<size_t>(BitsLeftInByte());
}

void ResourceStream::SetBitOffset(size_t offset) {
  // The inverse of BitOffset. Offset 18 gives readPosition 25 / 8 = 3, bitMask 0x80 >> 2 = 0x20
  // and bitRack set to byte 2. Offset 24 gives readPosition 3 and bitMask 0x80, so the next read
  // fetches byte 3.
  readPosition = static_cast<int32_t>((offset + 7) / 8);
  const size_t used = offset % 8;
  bitMask = static_cast<uint8_t>(0x80u >> used);
  if (readPosition > 0) bitRack = resourceData[readPosition - 1];
}

}  // namespace stream
