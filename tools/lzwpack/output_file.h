#pragma once
// Where a command writes its result: standard output for "-"; an existing device or pipe itself
// when replacing; otherwise a new temporary file beside the final one that takes the final name
// only once everything was written. A command that fails therefore never leaves a partial output
// file behind, nor touches a file that was there before. An existing symbolic link is replaced
// as itself; what it points to is never written.

#include <ostream>
#include <string>

#include "platform/file_system.h"

namespace lzwpack {

class ToolFileSystem;

class OutputFile {
 public:
  OutputFile(ToolFileSystem& files, std::u16string finalName, bool replaceExisting);
  // Removes the temporary file unless it was committed. Close the stream on it first.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Refuses a folder, and an existing final name unless replacing; then makes what the command
  // writes to and hands it to the file system for the stream that creates WriteName(). A new
  // file gets the permissions of permissionsFrom (see FileSystem::CopyPermissions). False with
  // the reason for the user.
  bool Prepare(platform::FileHandle permissionsFrom, std::string* reason);
  // The name the command creates its stream on.
  const std::u16string& WriteName() const;
  // Gives the temporary file its final name. False with the reason for the user.
  bool Commit(std::string* reason);

 private:
  bool MakeTemporary(platform::FileHandle permissionsFrom, std::string* reason);
  bool OpenDevice(std::string* reason);

  ToolFileSystem& files;
  std::u16string finalName;
  std::u16string temporaryName;
  bool replaceExisting;
  bool committed = false;
};

// The last step of a command that wrote output: a write that failed (writeFailed, or one the file
// system remembers) is reported, otherwise the output is committed. The command's exit code.
int FinishOutput(ToolFileSystem& files, OutputFile& output, bool writeFailed,
                 const std::string& outputName, std::ostream& err);

}  // namespace lzwpack
