#pragma once
// A fresh folder on the real file system for tests, removed with everything in it.

#include <string>
#include <vector>

#include "platform/file_system.h"

namespace platform {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  bool Made() const { return !path_.empty(); }
  const std::u16string& Path() const { return path_; }
  // The full path of a file or folder in the folder.
  std::u16string File(const std::u16string& name) const;
  // The same as UTF-8 (a host name's bytes unchanged), the way a user types it on a command line.
  std::string Utf8File(const std::string& name) const;
  // The names of everything in the folder, sorted.
  std::vector<std::u16string> Names() const;
  std::vector<std::string> Utf8Names() const;  // sorted by bytes

 private:
  std::u16string path_;
};

}  // namespace platform
