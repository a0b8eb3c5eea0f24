/*
 * Carries OutputFile from preparation to commit. Prepare chooses the target from the final name's
 * attributes: nothing for the standard stream name, the existing device itself, or a new temporary
 * file in the same folder. The opened handle is handed to ToolFileSystem for the stream that later
 * creates WriteName(). A temporary file is registered with RemoveOnSignal while it exists and
 * unregistered once committed or removed. Signals are held back around each of these steps, so a
 * signal cannot fall between a file change and its registration.
 */
#include "tools/lzwpack/output_file.h"

#include <random>
#include <utility>

#include "platform/io_status_text.h"
#include "tools/lzwpack/command_messages.h"
#include "tools/lzwpack/exit_codes.h"
#include "tools/lzwpack/move_into_place.h"
#include "tools/lzwpack/path_parts.h"
#include "tools/lzwpack/removal_on_signal.h"
#include "tools/lzwpack/tool_file_system.h"

namespace lzwpack {
namespace {

constexpr char kExistsReason[] = "already exists (use -f to replace it)";
constexpr int kTemporaryNameAttempts = 100;

bool Has(uint32_t attributes, uint32_t flag) {
  return (attributes & flag) != 0;
}

// A short name nobody can guess ahead, so that it neither depends on the final name's length
// nor invites anyone to plant something under it.
std::u16string UnpredictableName() {
  // A single source shared by all calls.
  static std::random_device source;
  constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::u16string name = u".lzwpack-";
  // sizeof kLetters is 37 including the terminating zero, so indexes run from 0 to 35 and the zero
  // is never picked.
  for (int letter = 0; letter < 12; ++letter) name += kLetters[source() % (sizeof kLetters - 1)];
  return name + u".tmp";
}

}  // namespace

OutputFile::OutputFile(ToolFileSystem& fileSystem, std::u16string name, bool replace)
    : files(fileSystem), finalName(std::move(name)), replaceExisting(replace) {}

OutputFile::~OutputFile() {
  // Nothing to remove when the file was committed, or when no temporary file was made (standard
  // stream, device, or a Prepare that failed before creating one).
  if (committed || temporaryName.empty()) return;
  const SignalsHeldBack held;
  files.RemoveFile(temporaryName.c_str());
  RemoveOnSignal(u"");
}

const std::u16string& OutputFile::WriteName() const {
  return temporaryName.empty() ? finalName : temporaryName;
}

bool OutputFile::Prepare(platform::FileHandle permissionsFrom, std::string* reason) {
  // The standard stream name needs no file and no checks.
  if (finalName == kStandardStreamName) return true;
  const uint32_t attributes = files.FileAttributes(finalName.c_str());
  // A final name that does not exist gets a temporary file beside it.
  if (attributes == platform::kInvalidFileAttributes) {
    return MakeTemporary(permissionsFrom, reason);
  }
  // A reparse point is not checked for being a folder or a device, so a link is replaced as itself
  // through a temporary file.
  const bool isLink = Has(attributes, platform::kFileAttributeReparsePoint);
  if (!isLink && Has(attributes, platform::kFileAttributeDirectory)) {
    *reason = "is a directory";
    return false;
  }
  if (!replaceExisting) {
    *reason = kExistsReason;
    return false;
  }
  // A device is written in place, so temporaryName stays empty and Commit has nothing to rename.
  if (!isLink && Has(attributes, platform::kFileAttributeDevice)) return OpenDevice(reason);
  return MakeTemporary(permissionsFrom, reason);
}

bool OutputFile::OpenDevice(std::string* reason) {
  platform::FileHandle device = platform::kInvalidFileHandle;
  const platform::IoStatus status =
      files.Open(finalName.c_str(), platform::OpenMode::kWriteExisting, &device);
  if (!status.ok()) {
    *reason = "cannot open for writing: " + platform::DescribeIoStatus(status);
    return false;
  }
  files.HandOver(finalName, device);
  return true;
}

bool OutputFile::MakeTemporary(platform::FileHandle permissionsFrom, std::string* reason) {
  const std::u16string folder = FolderOf(finalName);
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    const std::u16string candidate = folder + UnpredictableName();
    platform::FileHandle file = platform::kInvalidFileHandle;
    // Held back until the new file is registered with RemoveOnSignal, so a signal cannot leave it
    // behind unregistered.
    const SignalsHeldBack held;
    const platform::IoStatus status =
        files.Open(candidate.c_str(), platform::OpenMode::kCreateNew, &file);
    // A name taken by someone else only costs an attempt; after 100 collisions Prepare gives up.
    if (status.error == platform::IoError::kExists) continue;
    if (!status.ok()) {
      *reason = "cannot create: " + platform::DescribeIoStatus(status);
      return false;
    }
    temporaryName = candidate;
    RemoveOnSignal(temporaryName);
    const platform::IoStatus permitted = files.CopyPermissions(permissionsFrom, file);
    // temporaryName is already set, so the destructor removes the file that was just closed.
    if (!permitted.ok()) {
      files.Close(file);
      *reason = "cannot set permissions: " + platform::DescribeIoStatus(permitted);
      return false;
    }
    files.HandOver(temporaryName, file);
    return true;
  }
  *reason = "no free temporary file name beside it";
  return false;
}

bool OutputFile::Commit(std::string* reason) {
  if (temporaryName.empty()) return true;
  const SignalsHeldBack held;
  // MoveIntoPlace, called without replacing, also refuses a target that appeared after Prepare
  // looked; that case gives the same message as in Prepare.
  switch (MoveIntoPlace(temporaryName, finalName, replaceExisting, reason)) {
    case MoveResult::kMoved:
      committed = true;
      RemoveOnSignal(u"");
      return true;
    case MoveResult::kTargetExists:
      *reason = kExistsReason;
      return false;
    case MoveResult::kFailed:
      return false;
  }
  // Reached only for a value outside the three enumerators.
  return false;
}

int FinishOutput(ToolFileSystem& files, OutputFile& output, bool writeFailed,
                 const std::string& outputName, std::ostream& err) {
  // On a failure the output is not committed, and the destructor later removes the temporary file.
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
