#include "tools/lzwpack/output_file.h"

#include <utility>

#include "platform/io_status_text.h"
#include "tools/lzwpack/command_messages.h"
#include "tools/lzwpack/exit_codes.h"
#include "tools/lzwpack/move_into_place.h"
#include "tools/lzwpack/tool_file_system.h"

#ifdef _WIN32
#include <process.h>
#define CURRENT_PROCESS_ID _getpid
#else
#include <unistd.h>
#define CURRENT_PROCESS_ID getpid
#endif

namespace lzwpack {
namespace {

constexpr char kExistsReason[] = "already exists (use -f to replace it)";

bool Exists(platform::FileSystem& files, const std::u16string& name) {
  return files.FileAttributes(name.c_str()) != platform::kInvalidFileAttributes;
}

}  // namespace

OutputFile::OutputFile(platform::FileSystem& fileSystem, std::u16string name, bool replace)
    : files(fileSystem), finalName(std::move(name)), replaceExisting(replace) {}

OutputFile::~OutputFile() {
  if (!committed && !temporaryName.empty()) files.RemoveFile(temporaryName.c_str());
}

bool OutputFile::IsStandardOutput() const {
  return finalName == kStandardStreamName;
}

const std::u16string& OutputFile::WriteName() const {
  return IsStandardOutput() ? finalName : temporaryName;
}

bool OutputFile::Prepare(std::string* reason) {
  if (IsStandardOutput()) return true;
  if (!replaceExisting && Exists(files, finalName)) {
    *reason = kExistsReason;
    return false;
  }
  const std::u16string stem =
      finalName + u".lzwpack-" + Utf8ToWide(std::to_string(CURRENT_PROCESS_ID()));
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::u16string candidate = stem + u"-" + Utf8ToWide(std::to_string(attempt)) + u".tmp";
    if (!Exists(files, candidate)) {
      temporaryName = std::move(candidate);
      return true;
    }
  }
  *reason = "no free temporary file name beside it";
  return false;
}

bool OutputFile::Commit(std::string* reason) {
  if (IsStandardOutput()) return true;
  switch (MoveIntoPlace(temporaryName, finalName, replaceExisting, reason)) {
    case MoveResult::kMoved:
      committed = true;
      return true;
    case MoveResult::kTargetExists:
      *reason = kExistsReason;
      return false;
    case MoveResult::kFailed:
      return false;
  }
  return false;
}

int FinishOutput(ToolFileSystem& files, OutputFile& output, bool writeFailed,
                 const std::string& outputName, std::ostream& err) {
  if (writeFailed || !files.WriteFailure().ok()) {
    return ReportFailure(err, outputName, true,
                         "write error: " + platform::DescribeIoStatus(files.WriteFailure()),
                         kExitIoError);
  }
  std::string reason;
  if (!output.Commit(&reason)) return ReportFailure(err, outputName, true, reason, kExitIoError);
  return kExitSuccess;
}

}  // namespace lzwpack
