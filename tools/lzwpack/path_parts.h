#pragma once
// The folder and the file name of a path the user gave, split where the host splits paths.

#include <string>

namespace lzwpack {

// The folder part of name, with its separator; empty for a name in the current folder.
std::u16string FolderOf(const std::u16string& name);
// What follows the folder part.
std::u16string FileNameOf(const std::u16string& name);

}  // namespace lzwpack
