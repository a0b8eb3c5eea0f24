#pragma once
// One resource of a program: its type, name and language, and its bytes. Types and names are
// numeric ids or UTF-16 strings; Windows compares the strings without regard to ASCII case.

#include <cstdint>
#include <string>

#include "tools/lzwpack/wrap/byte_view.h"

namespace lzwpack::wrap {

struct ResourceName {
  uint16_t id = 0;
  std::u16string text;  // a named entry when not empty; an empty text means the id

  static ResourceName Id(uint16_t number) { return {number, {}}; }
  static ResourceName Text(std::u16string name) { return {0, std::move(name)}; }
  bool IsNamed() const { return !text.empty(); }
};

struct ResourceEntry {
  ResourceName type;
  ResourceName name;
  uint16_t language = 0;
  ByteView data;
  uint32_t codePage = 0;
};

// The form in which a name is stored: ASCII letters in upper case, as resource compilers store
// them, since Windows upper-cases the name it is asked for before it searches (a stored
// lower-case name could never be found). False for a name with units outside printable ASCII,
// whose upper case as Windows sees it this library does not know.
bool ToStoredForm(ResourceName* name);

// The order of a resource directory that Windows' binary search needs: named entries first, by
// their upper-case form, then ids ascending. Negative, zero or positive.
int CompareNames(const ResourceName& left, const ResourceName& right);

// By type, then name, then language; zero for the same resource.
int CompareKeys(const ResourceEntry& left, const ResourceEntry& right);

// "COMPRESSED/ZIVEDERAVO.EXE language 0x0409", for messages.
std::string DescribeKey(const ResourceEntry& entry);

}  // namespace lzwpack::wrap
