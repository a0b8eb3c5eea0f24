// The allocation notice's text and its shown-once rule. Its own program, since the rule holds
// per process.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/alloc_notice.h"

namespace platform {
namespace {

std::vector<std::u16string> shown;
void Record(const WideChar* text) {
  shown.emplace_back(text);
}

TEST(AllocNotice, LabelAndSizeShownOnlyOnce) {
  RedirectAllocNotice(Record);
  ShowAllocNotice(u"X002 Alloc Failed:", 210138);
  ShowAllocNotice(u"X003 Alloc Failed:", 35023);
  EXPECT_EQ(shown, std::vector<std::u16string>{u"X002 Alloc Failed: 210138"});
  RedirectAllocNotice(nullptr);
}

#ifndef _WIN32
// On a host without message boxes the notice is one line on standard error, once per process.
TEST(AllocNotice, HostNoticeGoesToStandardErrorOnce) {
  RedirectAllocNotice(nullptr);
  testing::internal::CaptureStderr();
  ShowAllocNotice(u"X001 Alloc Failed:", 210138);
  ShowAllocNotice(u"X001 Alloc Failed:", 210138);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "X001 Alloc Failed: 210138\n");
}
#endif

}  // namespace
}  // namespace platform
