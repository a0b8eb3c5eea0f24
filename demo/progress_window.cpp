/*
 * Shows a small captioned popup centered on the screen with one line of text. KeepAlive then keeps
 * it responsive by handling its messages for a fixed time before the work starts.
 */
#include "demo/progress_window.h"

#include "platform/win32/api_text.h"

namespace demo {

using platform::ApiText;

HWND ShowProgressWindow(HINSTANCE instance) {
  constexpr int kWidth = 360;
  constexpr int kHeight = 100;
  // For example, on a screen 1920 pixels wide, x is (1920 - 360) / 2 = 780.
  const int x = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
  // The system's dialog class paints a plain background and needs no window class of our own.
  HWND window = CreateWindowExW(0, WC_DIALOG, ApiText(u"NOVRASK Wyxicon Demo Setup"),
                                WS_POPUP | WS_CAPTION | WS_BORDER, x, y, kWidth, kHeight, nullptr,
                                nullptr, instance, nullptr);
  if (window == nullptr) return nullptr;
  // A failure to create the text is not checked; the window is then shown empty.
  CreateWindowExW(0, L"STATIC", ApiText(u"Installing the NOVRASK Wyxicon demo files..."),
                  WS_CHILD | WS_VISIBLE | SS_CENTER, 10, 30, kWidth - 20, 20, window, nullptr,
                  instance, nullptr);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  return window;
}

void KeepAlive(HWND window, DWORD total) {
  constexpr DWORD kStep = 50;
  // Waits in 50 ms steps, so 3000 ms takes 60 steps, and a total of 0 handles no messages. Only
  // the sleeps are counted toward the total.
  for (DWORD waited = 0; waited < total; waited += kStep) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      // Messages for the popup go through IsDialogMessageW first, and it may handle them itself;
      // with no window, every message is dispatched.
      if (window == nullptr || !IsDialogMessageW(window, &message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
    }
    Sleep(kStep);
  }
}

}  // namespace demo
