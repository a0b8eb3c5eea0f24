#include "platform/alloc_notice.h"

namespace platform {
namespace {

constexpr size_t kNoticeCapacity = 260;

bool noticeShown = false;
NoticeSink noticeSink = nullptr;

// Appends the decimal digits of value; the notice's sizes are never negative, but a sign costs
// nothing and keeps any value readable.
void AppendDecimal(WideChar* text, size_t capacity, int32_t value) {
  WideChar digits[12];
  size_t count = 0;
  // The magnitude in 32-bit unsigned arithmetic (exact for the most negative value too), so that
  // the program needs no 64-bit division routines.
  const bool negative = value < 0;
  uint32_t remaining = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  do {
    digits[count++] = static_cast<WideChar>(u'0' + remaining % 10);
    remaining /= 10;
  } while (remaining != 0);
  WideChar formatted[13];
  size_t length = 0;
  if (negative) formatted[length++] = u'-';
  while (count > 0) formatted[length++] = digits[--count];
  formatted[length] = 0;
  WideAppendBounded(text, capacity, formatted);
}

}  // namespace

void RedirectAllocNotice(NoticeSink sink) {
  noticeSink = sink;
  noticeShown = false;
}

void ShowAllocNotice(const WideChar* label, int32_t size) {
  if (noticeShown) return;
  WideChar text[kNoticeCapacity];
  WideCopyBounded(text, kNoticeCapacity, label);
  WideAppendBounded(text, kNoticeCapacity, u" ");
  AppendDecimal(text, kNoticeCapacity, size);
  if (noticeSink != nullptr) {
    noticeSink(text);
  } else {
    ShowNoticeBox(text);
  }
  // Marked only once the box is closed, as the user has then seen it.
  noticeShown = true;
}

}  // namespace platform
