#include "tools/lzwpack/path_parts.h"

namespace lzwpack {
namespace {

size_t FolderLength(const std::u16string& name) {
#ifdef _WIN32
  const size_t separator = name.find_last_of(u"/\\:");
#else
  const size_t separator = name.rfind(u'/');
#endif
  // For "a/b.txt" the separator is at 1, so the folder is "a/" and the name "b.txt"; with no
  // separator the length is 0.
  return separator == std::u16string::npos ? 0 : separator + 1;
}

}  // namespace

std::u16string FolderOf(const std::u16string& name) {
  return name.substr(0, FolderLength(name));
}

std::u16string FileNameOf(const std::u16string& name) {
  return name.substr(FolderLength(name));
}

}  // namespace lzwpack
