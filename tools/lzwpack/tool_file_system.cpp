/*
 * Sits between the tool's streams and the host file system. A name of "-" maps to the standard
 * streams, and a handle given to HandOver is returned, once, to the next create of that name.
 * Writes for one file at a time are gathered in a 64 KiB buffer, which is written out when another
 * file is written to, when it would overflow, or when that file is closed; callers must Close an
 * output to get its last bytes out. The first failed read and the first failed write or close are
 * kept, along with the last failed open, so the tool can report them afterwards.
 */
#include "tools/lzwpack/tool_file_system.h"

#include "platform/standard_streams.h"

namespace lzwpack {
namespace {

// With the 512-byte writes of the bit writer, 128 of them fill one block.
constexpr size_t kGatherSize = 1 << 16;

bool IsStandardStreamName(const WideChar* name) {
  // Matches only the one-character name "-": a name like "-x" fails the second test and goes to
  // the host.
  return name[0] == kStandardStreamName[0] && name[1] == 0;
}

bool IsStandardStream(platform::FileHandle file) {
  return file == platform::StandardInput() || file == platform::StandardOutput();
}

}  // namespace

ToolFileSystem::ToolFileSystem(platform::FileSystem& host) : FileSystemWrapper(host) {
  // Reserving the full block up front means gathering never reallocates.
  gathered.reserve(kGatherSize);
}

void ToolFileSystem::HandOver(const std::u16string& name, platform::FileHandle file) {
  handedName = name;
  handedFile = file;
}

platform::IoStatus ToolFileSystem::Open(const WideChar* name, platform::OpenMode mode,
                                        platform::FileHandle* file) {
  const bool creating = mode == platform::OpenMode::kCreateAlways;
  if (IsStandardStreamName(name)) {
    *file = creating ? platform::StandardOutput() : platform::StandardInput();
    // Reading "-" sets InputFile to kInvalidFileHandle, which is how standard input is told apart.
    if (!creating) inputFile = platform::kInvalidFileHandle;
    return platform::IoStatus{};
  }
  // Only a create of exactly the handed name gets the handle. It is cleared once returned, so a
  // second create of that name goes to the host.
  if (creating && handedFile != platform::kInvalidFileHandle && handedName == name) {
    *file = handedFile;
    handedFile = platform::kInvalidFileHandle;
    return platform::IoStatus{};
  }
  const platform::IoStatus status = target.Open(name, mode, file);
  if (!status.ok()) openFailure = status;
  // Only opens for reading update InputFile; creating an output leaves it pointing at the input.
  if (status.ok() && mode == platform::OpenMode::kReadOnly) inputFile = *file;
  return status;
}

platform::IoStatus ToolFileSystem::Read(platform::FileHandle file, void* buffer, uint32_t length,
                                        uint32_t* count) {
  const platform::IoStatus status = target.Read(file, buffer, length, count);
  if (!status.ok() && readFailure.ok()) readFailure = status;
  return status;
}

platform::IoStatus ToolFileSystem::Write(platform::FileHandle file, const void* buffer,
                                         uint32_t length) {
  // Bytes gathered for another file go out first, so each file gets its bytes in order. If that
  // write fails, the new bytes are not taken and gatheredFile is left as it was.
  if (file != gatheredFile) {
    const platform::IoStatus flushed = Flush();
    if (!flushed.ok()) return flushed;
    gatheredFile = file;
  }
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  // With 65000 bytes gathered, a 600-byte write (65600 > 65536) first writes the 65000 out and
  // then gathers the 600. A write that fills the buffer to exactly 65536 is gathered.
  if (gathered.size() + length > kGatherSize) {
    const platform::IoStatus flushed = Flush();
    if (!flushed.ok()) return flushed;
    // A write of 64 KiB or more goes straight to the host once the gathered bytes are out, rather
    // than being split.
    if (length >= kGatherSize) {
      const platform::IoStatus status = target.Write(file, bytes, length);
      if (!status.ok() && writeFailure.ok()) writeFailure = status;
      return status;
    }
  }
  gathered.insert(gathered.end(), bytes, bytes + length);
  return platform::IoStatus{};
}

platform::IoStatus ToolFileSystem::Flush() {
  // With nothing gathered, no write is made, not even to an invalid gatheredFile.
  if (gathered.empty()) return platform::IoStatus{};
  const platform::IoStatus status =
      target.Write(gatheredFile, gathered.data(), static_cast<uint32_t>(gathered.size()));
  // The buffer is emptied even when the write failed. Those bytes are dropped, and writeFailure
  // keeps the first such failure.
  gathered.clear();
  if (!status.ok() && writeFailure.ok()) writeFailure = status;
  return status;
}

platform::IoStatus ToolFileSystem::Close(platform::FileHandle file) {
  platform::IoStatus status;
  // Closing any other file leaves the gathered bytes in place.
  if (file == gatheredFile) {
    status = Flush();
    gatheredFile = platform::kInvalidFileHandle;
  }
  // The standard streams are not closed, so a later "-" can still use them. Only the flush result
  // is returned.
  if (IsStandardStream(file)) return status;
  const platform::IoStatus closed = target.Close(file);
  // A failed close counts as a failed write, so ReadFailure and WriteFailure show it.
  if (!closed.ok() && writeFailure.ok()) writeFailure = closed;
  // A failed flush is reported before the close result, because it came first.
  return status.ok() ? closed : status;
}

}  // namespace lzwpack
