#pragma once
// The progress dialog's procedure, which centres it and refuses to close it, and the
// non-blocking message pump with which the main thread keeps it alive between its sleeps.

#include <windows.h>

namespace bootstrap {

// The process-wide dialog: null until the dialog is created, then kept even after it is gone.
extern HWND progressDialog;

INT_PTR CALLBACK InitializerDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Dispatches every message waiting for the calling thread and returns when the queue is empty.
// A quit message is taken off the queue and dropped.
void PumpMessages();

}  // namespace bootstrap
