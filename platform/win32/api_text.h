#pragma once
// The project keeps UTF-16 text as char16_t; the Windows API spells the same units wchar_t.

#include "platform/wide_text.h"

static_assert(sizeof(wchar_t) == sizeof(WideChar), "Windows text is UTF-16");

namespace platform {

inline const wchar_t* ApiText(const WideChar* text) {
  return reinterpret_cast<const wchar_t*>(text);
}

inline wchar_t* ApiText(WideChar* text) {
  return reinterpret_cast<wchar_t*>(text);
}

inline const WideChar* ProjectText(const wchar_t* text) {
  return reinterpret_cast<const WideChar*>(text);
}

}  // namespace platform
