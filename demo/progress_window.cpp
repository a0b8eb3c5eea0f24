#include "demo/progress_window.h"

namespace demo {

HWND ShowProgressWindow(HINSTANCE instance) {
  constexpr int kWidth = 360;
  constexpr int kHeight = 90;
  const int x = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
  // A top-level static control needs no window class of its own.
  HWND window = CreateWindowExW(
      0, L"STATIC",
      reinterpret_cast<const wchar_t*>(u"\n Installing the NOVRASK Wyxicon demo files..."),
      WS_POPUP | WS_CAPTION | WS_BORDER | SS_LEFT, x, y, kWidth, kHeight, nullptr, nullptr,
      instance, nullptr);
  if (window == nullptr) return nullptr;
  SetWindowTextW(window, reinterpret_cast<const wchar_t*>(u"NOVRASK Wyxicon Demo Setup"));
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  return window;
}

void KeepAlive(HWND window, DWORD total) {
  constexpr DWORD kStep = 50;
  for (DWORD waited = 0; waited < total; waited += kStep) {
    MSG message;
    while (PeekMessageW(&message, window, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    Sleep(kStep);
  }
}

}  // namespace demo
