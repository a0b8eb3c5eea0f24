#include "bootstrap/win32/progress_dialog.h"

namespace bootstrap {

HWND progressDialog = nullptr;

namespace {

// The template puts the dialog at the screen's origin, so the distance between the two centres
// is also the position that centres it.
void CentreOnDesktop(HWND dialog) {
  RECT desktop;
  RECT window;
  GetWindowRect(GetDesktopWindow(), &desktop);
  GetWindowRect(dialog, &window);
  const LONG x = (desktop.left + desktop.right - window.left - window.right) / 2;
  const LONG y = (desktop.top + desktop.bottom - window.top - window.bottom) / 2;
  SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
}

}  // namespace

INT_PTR CALLBACK InitializerDialogProc(HWND window, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_CLOSE:
      // Swallowed: neither the caption's close button, the system menu nor Alt+F4 ends the
      // dialog; only the bootstrap sequence destroys it.
      return TRUE;
    case WM_INITDIALOG:
      CentreOnDesktop(window);
      return TRUE;
    default:
      return FALSE;
  }
}

void PumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) {
    // A message is waiting, so this does not block; zero means WM_QUIT, which is dropped so that
    // it cannot end the bootstrap.
    if (GetMessageW(&message, nullptr, 0, 0) == 0) continue;
    if (!IsDialogMessageW(progressDialog, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

}  // namespace bootstrap
