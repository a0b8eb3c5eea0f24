#pragma once
// The allocation notice (ShowAllocNotice, declared with the codec) and its test hook.

#include "platform/wide_text.h"

namespace platform {

// Receives the finished text of the notice.
using NoticeSink = void (*)(const WideChar* text);

// Sends later notices to sink instead of the screen (null: to the screen again) and forgets that
// a notice was shown, so a test can watch the text and the shown-once rule from a clean start.
void RedirectAllocNotice(NoticeSink sink);

// The platform's own way to show the text: a message box captioned "Error" with an OK button on
// Windows, one line on standard error elsewhere.
void ShowNoticeBox(const WideChar* text);

}  // namespace platform
