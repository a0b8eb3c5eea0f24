/*
 * Shows text in an ownerless modal message box titled Error.
 */
#include <windows.h>

#include "platform/alloc_notice.h"
#include "platform/win32/api_text.h"

namespace platform {

void ShowNoticeBox(const WideChar* text) {
  MessageBoxW(nullptr, ApiText(text), L"Error", MB_OK);
}

}  // namespace platform
