#pragma once
// The allocation notice: tells the user, once per process, that a codec buffer could not be
// allocated.

#include <cstdint>

#include "platform/wide_text.h"

namespace platform {

// A message box captioned "Error" on Windows, a line on standard error elsewhere; the text carries
// the label and the size, for example "X002 Alloc Failed: 210138". Every call after the first
// does nothing.
void ShowAllocNotice(const WideChar* label, int32_t size);

// Receives the finished text of the notice.
using NoticeSink = void (*)(const WideChar* text);

// Sends later notices to sink instead of the screen (null: to the screen again) and forgets that
// a notice was shown, so a test can watch the text and the shown-once rule from a clean start.
void RedirectAllocNotice(NoticeSink sink);

// The platform's own way to show the text: a message box captioned "Error" with an OK button on
// Windows, one line on standard error elsewhere.
void ShowNoticeBox(const WideChar* text);

}  // namespace platform
