#include "platform/wide_text.h"

#include <gtest/gtest.h>

namespace {

TEST(WideText, BoundedCopyAndAppendNeverOverrun) {
  WideChar buffer[6] = {u'#', u'#', u'#', u'#', u'#', u'#'};
  EXPECT_TRUE(WideCopyBounded(buffer, 6, u"abcde"));
  EXPECT_EQ(std::u16string(buffer), u"abcde");
  EXPECT_FALSE(WideCopyBounded(buffer, 4, u"abcdef"));
  EXPECT_EQ(std::u16string(buffer), u"abc");
  EXPECT_EQ(buffer[4], u'e');  // untouched beyond the capacity

  EXPECT_TRUE(WideAppendBounded(buffer, 6, u"de"));
  EXPECT_EQ(std::u16string(buffer), u"abcde");
  EXPECT_FALSE(WideAppendBounded(buffer, 6, u"f"));
  EXPECT_EQ(std::u16string(buffer), u"abcde");  // unchanged when it would not fit
  EXPECT_EQ(WideLength(buffer), 5u);
}

TEST(WideText, StartsWithComparesOnlyTheGivenUnits) {
  const struct {
    const WideChar* text;
    const WideChar* prefix;
    size_t count;
    bool expected;
  } cases[] = {
      {u"RSC://NAME", u"RSC://", 6, true},
      {u"RSC:/NAME", u"RSC://", 6, false},
      {u"rsc://NAME", u"RSC://", 6, false},
      {u"RSC", u"RSC://", 6, false},
      {u"abc", u"abd", 2, true},
      {u"", u"", 6, true},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(WideStartsWith(test.text, test.prefix, test.count), test.expected)
        << WideToUtf8(test.text);
  }
}

TEST(WideText, Utf8ConversionsRoundTripAndReplaceInvalidInput) {
  const std::u16string text = u"c:\\ZENTTEMP \u00e9\u20ac \U0001F600";
  EXPECT_EQ(Utf8ToWide(WideToUtf8(text.c_str())), text);
  EXPECT_EQ(WideToUtf8(u"\u00e9"), "\xC3\xA9");
  EXPECT_EQ(Utf8ToWide("a\xFF"
                       "b"),
            u"a\uFFFDb");
  EXPECT_EQ(Utf8ToWide("\xE2\x82"), u"\uFFFD\uFFFD");  // cut short
  EXPECT_EQ(Utf8ToWide("\xC0\xAF"), u"\uFFFD\uFFFD");  // overlong
  const WideChar loneSurrogate[] = {0xD800, u'x', 0};
  EXPECT_EQ(WideToUtf8(loneSurrogate), "\xEF\xBF\xBDx");
}

}  // namespace
