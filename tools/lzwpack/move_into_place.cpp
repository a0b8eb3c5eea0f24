#include "tools/lzwpack/move_into_place.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <windows.h>

#include "platform/win32/api_text.h"
#else
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#endif

namespace lzwpack {

#ifdef _WIN32

MoveResult MoveIntoPlace(const std::u16string& from, const std::u16string& target,
                         bool replaceExisting, std::string* reason) {
  const DWORD flags = replaceExisting ? MOVEFILE_REPLACE_EXISTING : 0;
  if (MoveFileExW(platform::ApiText(from.c_str()), platform::ApiText(target.c_str()), flags)) {
    return MoveResult::kMoved;
  }
  const DWORD error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return MoveResult::kTargetExists;
  *reason = "cannot rename the temporary file (Windows error " + std::to_string(error) + ")";
  return MoveResult::kFailed;
}

#else

MoveResult MoveIntoPlace(const std::u16string& from, const std::u16string& target,
                         bool replaceExisting, std::string* reason) {
  const std::string fromPath = WideToUtf8(from.c_str());
  const std::string targetPath = WideToUtf8(target.c_str());
  if (!replaceExisting) {
    // A hard link fails when the target exists, which makes the check and the move one step.
    if (::link(fromPath.c_str(), targetPath.c_str()) == 0) {
      ::unlink(fromPath.c_str());
      return MoveResult::kMoved;
    }
    if (errno == EEXIST) return MoveResult::kTargetExists;
    // Some file systems have no hard links; fall back to a check followed by a rename. A link
    // that points nowhere exists all the same.
    struct stat existing;
    if (::lstat(targetPath.c_str(), &existing) == 0) return MoveResult::kTargetExists;
  }
  if (std::rename(fromPath.c_str(), targetPath.c_str()) == 0) return MoveResult::kMoved;
  *reason = std::string("cannot rename the temporary file: ") + std::strerror(errno);
  return MoveResult::kFailed;
}

#endif

}  // namespace lzwpack
