#pragma once
// The tool's files: the platform's file system, changed where a command-line tool needs it to be:
// "-" opens standard input or creates standard output; writes are gathered into large blocks
// (the bit writer hands over 512 bytes at a time); and the first failed read or write is kept,
// because the streams above do not pass those failures on. An output made beforehand (exclusively,
// or a device opened for writing) is handed to the stream that creates that name, so the stream
// writes to the very file that was made, not to whatever carries the name by then.

#include <string>
#include <vector>

#include "platform/file_system.h"

namespace lzwpack {

inline constexpr WideChar kStandardStreamName[] = u"-";

class ToolFileSystem : public platform::FileSystemWrapper {
 public:
  explicit ToolFileSystem(platform::FileSystem& host = platform::DefaultFileSystem());

  platform::IoStatus Open(const WideChar* name, platform::OpenMode mode,
                          platform::FileHandle* file) override;
  platform::IoStatus Read(platform::FileHandle file, void* buffer, uint32_t length,
                          uint32_t* count) override;
  platform::IoStatus Write(platform::FileHandle file, const void* buffer, uint32_t length) override;
  // Writes what is gathered; standard input and output stay open.
  platform::IoStatus Close(platform::FileHandle file) override;

  // The next create of name returns file instead of making one; the stream then owns file.
  void HandOver(const std::u16string& name, platform::FileHandle file);
  // The file last opened for reading, or kInvalidFileHandle for standard input.
  platform::FileHandle InputFile() const { return inputFile; }

  // Why the last open failed.
  const platform::IoStatus& OpenFailure() const { return openFailure; }
  // The first failed read or write since construction; ok() when none failed.
  const platform::IoStatus& ReadFailure() const { return readFailure; }
  const platform::IoStatus& WriteFailure() const { return writeFailure; }

 private:
  platform::IoStatus Flush();

  std::vector<uint8_t> gathered;
  platform::FileHandle gatheredFile = platform::kInvalidFileHandle;
  std::u16string handedName;
  platform::FileHandle handedFile = platform::kInvalidFileHandle;
  platform::FileHandle inputFile = platform::kInvalidFileHandle;
  platform::IoStatus openFailure;
  platform::IoStatus readFailure;
  platform::IoStatus writeFailure;
};

}  // namespace lzwpack
