/*
 * Tests for the UTF-16 helpers and the UTF-8 conversions. Bounded copy and append are checked
 * against a buffer prefilled with markers. Prefix comparison is checked over a table of cases.
 * Round trips through UTF-8 are checked, including bytes that are not valid UTF-8, which must come
 * back unchanged.
 */
#include "platform/wide_text.h"

#include <gtest/gtest.h>

namespace {

TEST(WideText, BoundedCopyAndAppendNeverOverrun) {
  // The marker fill shows which units a call left untouched.
  WideChar buffer[6] = {u'#', u'#', u'#', u'#', u'#', u'#'};
  EXPECT_TRUE(WideCopyBounded(buffer, 6, u"abcde"));
  EXPECT_EQ(std::u16string(buffer), u"abcde");
  // Capacity 4 leaves room for three units and the terminator, so only abc is copied and the call
  // reports the cut.
  EXPECT_FALSE(WideCopyBounded(buffer, 4, u"abcdef"));
  EXPECT_EQ(std::u16string(buffer), u"abc");
  EXPECT_EQ(buffer[4], u'e');  // untouched beyond the capacity

  EXPECT_TRUE(WideAppendBounded(buffer, 6, u"de"));
  EXPECT_EQ(std::u16string(buffer), u"abcde");
  // Five units used, plus one added, plus the terminator, needs 7 units, which is more than 6, so
  // nothing is written.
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

TEST(WideText, Utf8ConversionsRoundTrip) {
  // Mixes ASCII, two- and three-byte characters, and one character outside the basic plane that
  // needs a surrogate pair.
  const std::u16string text = u"c:\\ZENTTEMP \u00e9\u20ac \U0001F600";
  EXPECT_EQ(Utf8ToWide(WideToUtf8(text.c_str())), text);
  EXPECT_EQ(WideToUtf8(u"\u00e9"), "\xC3\xA9");
}

TEST(WideText, BytesThatAreNotUtf8SurviveTheRoundTrip) {
  const struct {
    std::string bytes;
    std::u16string wide;
  } cases[] = {
      {"a\xFF"
       "b",
       u"a\xDCFF"
       u"b"},
      {"\xE2\x82", u"\xDCE2\xDC82"},            // cut short
      {"\xC0\xAF", u"\xDCC0\xDCAF"},            // overlong
      {"\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},  // an encoded surrogate
      {"\xE9t\xE9.txt", u"\xDCE9t\xDCE9.txt"},  // Latin-1
      {"\xC3\xA9\x80", u"\u00e9\xDC80"},        // valid, then a stray continuation
  };
  for (const auto& c : cases) {
    const std::u16string wide = Utf8ToWide(c.bytes);
    EXPECT_EQ(wide, c.wide) << c.bytes;
    EXPECT_EQ(WideToUtf8(wide.c_str()), c.bytes);
  }
  // Other lone surrogates have no byte to stand for.
  const WideChar loneSurrogates[] = {0xD800, u'x', 0xDC7F, 0};
  EXPECT_EQ(WideToUtf8(loneSurrogates), "\xEF\xBF\xBDx\xEF\xBF\xBD");
}

}  // namespace
