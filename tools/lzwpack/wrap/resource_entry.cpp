/*
 * Orders and names resource keys. Names compare by their ASCII upper-case form, named entries sort
 * before numeric ids, and keys order by type, then name, then language. DescribeName and
 * DescribeKey turn keys into printable text for messages.
 */
#include "tools/lzwpack/wrap/resource_entry.h"

#include <algorithm>

#include "tools/lzwpack/wrap/hex_text.h"

namespace lzwpack::wrap {
namespace {

char16_t UpperAscii(char16_t unit) {
  return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - 32) : unit;
}

// When one name is a prefix of the other, the shorter sorts first: "abc" equals "ABC", and "AB"
// sorts before "abc".
int CompareUpperCase(const std::u16string& left, const std::u16string& right) {
  const size_t common = std::min(left.size(), right.size());
  for (size_t index = 0; index < common; ++index) {
    const char16_t leftUnit = UpperAscii(left[index]);
    const char16_t rightUnit = UpperAscii(right[index]);
    if (leftUnit != rightUnit) return leftUnit < rightUnit ? -1 : 1;
  }
  if (left.size() == right.size()) return 0;
  return left.size() < right.size() ? -1 : 1;
}

std::string DescribeName(const ResourceName& name) {
  if (!name.IsNamed()) return "#" + std::to_string(name.id);
  std::string text;
  for (const char16_t unit : name.text) {
    if (unit >= 0x20 && unit < 0x7F) {
      text += static_cast<char>(unit);
    } else {
      text += "\\u" + HexText(unit, 4).substr(2);
    }
  }
  return text;
}

}  // namespace

bool ToStoredForm(ResourceName* name) {
  for (char16_t& unit : name->text) {
    // Stops at the first rejected unit, so any units before it are already upper-cased when false
    // is returned. An id name, whose text is empty, returns true unchanged.
    if (unit < 0x20 || unit >= 0x7F) return false;
    unit = UpperAscii(unit);
  }
  return true;
}

int CompareNames(const ResourceName& left, const ResourceName& right) {
  if (left.IsNamed() != right.IsNamed()) return left.IsNamed() ? -1 : 1;
  if (left.IsNamed()) return CompareUpperCase(left.text, right.text);
  if (left.id == right.id) return 0;
  return left.id < right.id ? -1 : 1;
}

int CompareKeys(const ResourceEntry& left, const ResourceEntry& right) {
  if (const int byType = CompareNames(left.type, right.type); byType != 0) return byType;
  if (const int byName = CompareNames(left.name, right.name); byName != 0) return byName;
  if (left.language == right.language) return 0;
  return left.language < right.language ? -1 : 1;
}

std::string DescribeKey(const ResourceEntry& entry) {
  return DescribeName(entry.type) + "/" + DescribeName(entry.name) + " language " +
         HexText(entry.language, 4);
}

}  // namespace lzwpack::wrap
