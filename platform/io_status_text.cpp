#include "platform/io_status_text.h"

#ifndef _WIN32
#include <cstring>
#endif

namespace platform {
namespace {

// The kinds in the words of the C library, so that messages read the same on every host.
const char* KindText(IoError error) {
  switch (error) {
    case IoError::kNone:
      return "no error";
    case IoError::kNotFound:
      return "No such file or directory";
    case IoError::kAccessDenied:
      return "Permission denied";
    case IoError::kExists:
      return "File exists";
    case IoError::kIsDirectory:
      return "Is a directory";
    case IoError::kNoSpace:
      return "No space left on device";
    case IoError::kNameTooLong:
      return "File name too long";
    case IoError::kOther:
      break;
  }
  return "input/output error";
}

}  // namespace

std::string DescribeIoStatus(const IoStatus& status) {
  if (status.error != IoError::kOther || status.systemCode == 0) return KindText(status.error);
#ifdef _WIN32
  return "Windows error " + std::to_string(status.systemCode);
#else
  return std::strerror(status.systemCode);
#endif
}

}  // namespace platform
