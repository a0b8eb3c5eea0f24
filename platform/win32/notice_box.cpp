#include <windows.h>

#include "platform/alloc_notice.h"

namespace platform {

void ShowNoticeBox(const WideChar* text) {
  MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(text), L"Error", MB_OK);
}

}  // namespace platform
