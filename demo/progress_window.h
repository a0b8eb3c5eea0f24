#pragma once
// The demo setup program's own small window, shown while it works.

#include <windows.h>

#include "platform/wide_text.h"

namespace demo {

// A small centred window with one line of text; null when it cannot be made.
HWND ShowProgressWindow(HINSTANCE instance);
// Handles what is waiting for the window and sleeps, milliseconds at a time, for total ms.
void KeepAlive(HWND window, DWORD total);

}  // namespace demo
