#include "platform/temp_folder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <stdlib.h>
#endif

namespace platform {

TempFolder::TempFolder() {
#ifdef _WIN32
  wchar_t base[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, base);
  if (length == 0 || length > MAX_PATH) return;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    wchar_t candidate[MAX_PATH + 32];
    wsprintfW(candidate, L"%sstream-test-%lu-%u", base, GetCurrentProcessId(), attempt);
    if (CreateDirectoryW(candidate, nullptr)) {
      path_ = reinterpret_cast<const char16_t*>(candidate);
      return;
    }
  }
#else
  char pattern[] = "/tmp/stream-test-XXXXXX";
  if (mkdtemp(pattern) != nullptr) path_ = Utf8ToWide(pattern);
#endif
}

TempFolder::~TempFolder() {
  if (!Made()) return;
  FileSystem& files = DefaultFileSystem();
  for (const std::u16string& file : files_) files.RemoveFile(file.c_str());
  files.RemoveDirectory(path_.c_str());
}

std::u16string TempFolder::File(const std::u16string& name) {
#ifdef _WIN32
  files_.push_back(path_ + u"\\" + name);
#else
  files_.push_back(path_ + u"/" + name);
#endif
  return files_.back();
}

}  // namespace platform
