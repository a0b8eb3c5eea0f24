#pragma once
// The tool's files, seen through the platform's file interface so that the project's streams can
// run over them. It differs from the platform's own implementation where a command-line tool needs
// it to: "-" opens standard input or creates standard output; an input is opened for reading only
// (packing a read-only file must work); writes are gathered into large blocks (the bit writer
// hands over 512 bytes at a time); and the first failed read or write is remembered with its
// reason, because the streams above do not pass those failures on.

#include <string>

#include "platform/file_system.h"

namespace lzwpack {

inline constexpr WideChar kStandardStreamName[] = u"-";

class ToolFileSystem : public platform::FileSystem {
 public:
  // Everything that is not a file's content (attributes, removal, resources) goes to host.
  explicit ToolFileSystem(platform::FileSystem& host = platform::DefaultFileSystem());

  platform::FileHandle OpenExisting(const WideChar* name) override;
  platform::FileHandle CreateAlways(const WideChar* name) override;
  bool Read(platform::FileHandle file, void* buffer, uint32_t length, uint32_t* count) override;
  bool Write(platform::FileHandle file, const void* buffer, uint32_t length) override;
  uint32_t Seek(platform::FileHandle file, int32_t distance, platform::SeekMethod method) override;
  bool Close(platform::FileHandle file) override;

  uint32_t FileAttributes(const WideChar* name) override;
  bool MakeDirectory(const WideChar* name) override;
  bool RemoveFile(const WideChar* name) override;
  bool RemoveDirectory(const WideChar* name) override;
  platform::FoundResource FindModuleResource(platform::ModuleHandle module, const WideChar* name,
                                             const WideChar* type) override;
  platform::LoadedResource LoadModuleResource(platform::ModuleHandle module,
                                              platform::FoundResource found) override;
  uint32_t ModuleResourceSize(platform::ModuleHandle module,
                              platform::FoundResource found) override;
  const void* LockModuleResource(platform::LoadedResource loaded) override;

  // The reason the last open or create failed, for the user.
  const std::string& OpenFailure() const { return openFailure; }
  // The reason of the first failed read or write since construction; empty when none failed.
  const std::string& ReadFailure() const { return readFailure; }
  const std::string& WriteFailure() const { return writeFailure; }

 private:
  platform::FileSystem& host;
  std::string openFailure;
  std::string readFailure;
  std::string writeFailure;
};

}  // namespace lzwpack
