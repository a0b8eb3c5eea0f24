#pragma once
// Where a command writes its result: standard output for "-", otherwise a temporary file beside
// the final one that takes the final name only once everything was written. A command that fails
// therefore never leaves a partial output behind, nor touches a file that was there before.

#include <ostream>
#include <string>

#include "platform/file_system.h"

namespace lzwpack {

class OutputFile {
 public:
  OutputFile(platform::FileSystem& files, std::u16string finalName, bool replaceExisting);
  // Removes the temporary file unless it was committed. Close the stream on it first.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Refuses an existing final file unless replacing, and picks an unused temporary name.
  // False with the reason for the user.
  bool Prepare(std::string* reason);
  // The name the command creates its stream on.
  const std::u16string& WriteName() const;
  bool IsStandardOutput() const;
  // Gives the temporary file its final name. False with the reason for the user.
  bool Commit(std::string* reason);

 private:
  platform::FileSystem& files;
  std::u16string finalName;
  std::u16string temporaryName;
  bool replaceExisting;
  bool committed = false;
};

class ToolFileSystem;

// The last step of a command that wrote output: a write that failed (writeFailed, or one the file
// system remembers) is reported, otherwise the output is committed. The command's exit code.
int FinishOutput(ToolFileSystem& files, OutputFile& output, bool writeFailed,
                 const std::string& outputName, std::ostream& err);

}  // namespace lzwpack
