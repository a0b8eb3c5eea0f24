#pragma once
// A fresh folder on the real file system for tests, removed with the files named through it.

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
  // The full path of a file in the folder; the file is deleted with the folder.
  std::u16string File(const std::u16string& name);

 private:
  std::u16string path_;
  std::vector<std::u16string> files_;
};

}  // namespace platform
