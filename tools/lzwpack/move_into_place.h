#pragma once
// Puts a finished file under its final name in one step, so that nobody ever sees a partial one.

#include <string>

#include "platform/wide_text.h"

namespace lzwpack {

enum class MoveResult { kMoved, kTargetExists, kFailed };

// Renames from to target (both in the same folder). Without replaceExisting an existing target is
// never touched, even when it appears after the caller last looked. On kFailed, reason says why.
MoveResult MoveIntoPlace(const std::u16string& from, const std::u16string& target,
                         bool replaceExisting, std::string* reason);

}  // namespace lzwpack
