/*
 * Makes a uniquely named folder in the system's temporary folder for a test and deletes it with
 * its contents on destruction. On Windows the name adds the process id and an attempt number,
 * tried up to 100 times until CreateDirectoryW succeeds; elsewhere mkdtemp fills in the X's. An
 * empty path means no folder was made, and the destructor then does nothing.
 */
#include "platform/temp_folder.h"

#include <algorithm>

#ifdef _WIN32
#include <windows.h>

#include "platform/win32/api_text.h"
#else
#include <dirent.h>
#include <stdlib.h>
#endif

namespace platform {
namespace {

#ifdef _WIN32
constexpr WideChar kSeparator[] = u"\\";
#else
constexpr WideChar kSeparator[] = u"/";
#endif

bool IsDotName(const std::u16string& name) {
  return name == u"." || name == u"..";
}

// Names come back without "." and "..", sorted by UTF-16 code unit; a folder that cannot be listed
// gives an empty list.
std::vector<std::u16string> ListFolder(const std::u16string& folder) {
  std::vector<std::u16string> names;
#ifdef _WIN32
  WIN32_FIND_DATAW found;
  const std::u16string pattern = folder + u"\\*";
  const HANDLE search = FindFirstFileW(ApiText(pattern.c_str()), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    names.emplace_back(ProjectText(found.cFileName));
  } while (FindNextFileW(search, &found));
  FindClose(search);
#else
  DIR* listing = opendir(WideToUtf8(folder.c_str()).c_str());
  if (listing == nullptr) return names;
  while (const dirent* entry = readdir(listing)) names.push_back(Utf8ToWide(entry->d_name));
  closedir(listing);
#endif
  names.erase(std::remove_if(names.begin(), names.end(), IsDotName), names.end());
  std::sort(names.begin(), names.end());
  return names;
}

// Removes a folder with everything in it. A link is removed as itself, never followed.
void RemoveTree(FileSystem& files, const std::u16string& folder) {
  for (const std::u16string& name : ListFolder(folder)) {
    const std::u16string path = folder + kSeparator + name;
    const uint32_t attributes = files.FileAttributes(path.c_str());
    // A link to a folder reports both the directory and reparse-point bits, so it is removed as a
    // file and its target is left untouched.
    const bool isFolder = (attributes & kFileAttributeDirectory) != 0 &&
                          (attributes & kFileAttributeReparsePoint) == 0;
    if (isFolder) {
      RemoveTree(files, path);
    } else {
      // Results of RemoveFile and RemoveDirectory are not checked; an entry that stays only keeps
      // its folder from being removed.
      files.RemoveFile(path.c_str());
    }
  }
  files.RemoveDirectory(folder.c_str());
}

}  // namespace

TempFolder::TempFolder() {
#ifdef _WIN32
  wchar_t base[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, base);
  // 0 means GetTempPathW failed and a length above MAX_PATH means the buffer was too small; either
  // way path_ stays empty.
  if (length == 0 || length > MAX_PATH) return;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    wchar_t candidate[MAX_PATH + 32];
    // GetTempPathW ends base with a backslash, so the name is appended to it directly.
    wsprintfW(candidate, L"%sstream-test-%lu-%u", base, GetCurrentProcessId(), attempt);
    if (CreateDirectoryW(candidate, nullptr)) {
      path_ = ProjectText(candidate);
      return;
    }
  }
#else
  char pattern[] = "/tmp/stream-test-XXXXXX";
  // mkdtemp replaces the six X's in place and creates the folder with owner-only access; on
  // failure path_ stays empty.
  if (mkdtemp(pattern) != nullptr) path_ = Utf8ToWide(pattern);
#endif
}

TempFolder::~TempFolder() {
  // Removal always goes through DefaultFileSystem, the real one, whatever file system the test
  // used.
  if (Made()) RemoveTree(DefaultFileSystem(), path_);
}

std::u16string TempFolder::File(const std::u16string& name) const {
  return path_ + kSeparator + name;
}

std::string TempFolder::Utf8File(const std::string& name) const {
  // The name goes to UTF-16 and the full path back to UTF-8, and stray bytes map to lone
  // surrogates and back, so a name that is not valid UTF-8 keeps its bytes.
  return WideToUtf8(File(Utf8ToWide(name)).c_str());
}

std::vector<std::u16string> TempFolder::Names() const {
  return ListFolder(path_);
}

std::vector<std::string> TempFolder::Utf8Names() const {
  std::vector<std::string> names;
  for (const std::u16string& name : Names()) names.push_back(WideToUtf8(name.c_str()));
  std::sort(names.begin(), names.end());  // by bytes, which UTF-16 order is not
  return names;
}

}  // namespace platform
