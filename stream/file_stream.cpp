// FileStream's byte operations and the attachment of a codec.

#include "stream/file_stream.h"

namespace stream {

FileStream::FileStream(platform::FileSystem& files) : fileSystem(files) {}

FileStream::~FileStream() {
  delete codec;
}

uint8_t FileStream::Open(const WideChar* name, const WideChar*, platform::ModuleHandle) {
  fileSystem.Open(name, platform::OpenMode::kReadWrite, &fileHandle);
  return fileHandle == platform::kInvalidFileHandle ? 1 : 0;
}

uint8_t FileStream::Create(const WideChar* name) {
  fileSystem.Open(name, platform::OpenMode::kCreateAlways, &fileHandle);
  return fileHandle == platform::kInvalidFileHandle ? 1 : 0;
}

uint8_t FileStream::Close() {
  FlushBits();
  if (fileHandle == platform::kInvalidFileHandle) return 0;
  const bool closed = fileSystem.Close(fileHandle).ok();
  // The handle is given up either way, so a second Close cannot close a reused handle.
  fileHandle = platform::kInvalidFileHandle;
  return closed ? 0 : 1;
}

uint8_t FileStream::Write(const void* buffer, int32_t length) {
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  if (codec != nullptr) {
    codec->EncodeBytes(this, bytes, length);
    return 0;
  }
  if (length < 0) return 1;
  return fileSystem.Write(fileHandle, bytes, static_cast<uint32_t>(length)).ok() ? 0 : 1;
}

uint8_t FileStream::Read(void* buffer, int32_t length, int32_t* count) {
  if (fileHandle == platform::kInvalidFileHandle) return 1;
  if (codec != nullptr) {
    DecodeInto(static_cast<uint8_t*>(buffer), length, count);
    return 0;
  }
  uint32_t done = 0;
  if (length > 0) fileSystem.Read(fileHandle, buffer, static_cast<uint32_t>(length), &done);
  if (count != nullptr) *count = static_cast<int32_t>(done);
  return 0;
}

uint32_t FileStream::Seek(int32_t distance, uint32_t method) {
  return fileSystem.Seek(fileHandle, distance, static_cast<platform::SeekMethod>(method));
}

void FileStream::DecodeInto(uint8_t* buffer, int32_t length, int32_t* count) {
  int32_t delivered = 0;
  if (!endOfData && length > 0) {
    bool ended = false;
    delivered = codec->DecodeBytes(this, buffer, length, &ended);
    if (ended) {
      endOfData = true;
      decodeResult = codec->Report();
    }
  }
  if (count != nullptr) *count = delivered;
}

uint8_t FileStream::AttachCodec(bool encode) {
  delete codec;  // callers attach to a stream without a codec; an old one must not leak
  codec = new codec::LzwCodec;
  endOfData = false;
  decodeResult = codec::DecodeReport{};
  inputExhausted = false;
  codecEncodes = encode;
  bool ready = false;
  if (codec != nullptr) {
    ready = encode ? codec->InitEncoder() : codec->InitDecoder();
    if (!ready) {
      delete codec;
      codec = nullptr;
    }
  }
  bitRack = 0;
  bitMask = 0x80;
  bitCount = 0;  // nothing left over from an abandoned output
  return ready ? 1 : 0;
}

void FileStream::DetachCodec(bool finish) {
  if (codec == nullptr) return;
  // What the decoder found stays known, also when it was detached before the end.
  if (!codecEncodes) decodeResult = codec->Report();
  if (finish) {
    codec->EncodeByte(this, codec::END_OF_STREAM);
    WritePendingBits();
  }
  delete codec;
  codec = nullptr;
  bitRack = 0;
  bitMask = 0x80;
}

}  // namespace stream
