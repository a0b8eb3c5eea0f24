#pragma once
// UTF-16 text as the system uses it everywhere (paths, resource names, registry names, messages).
// char16_t is UTF-16 on every target; on Windows it has the layout of the API's wchar_t.

#include <cstddef>
#include <string>

using WideChar = char16_t;

// Number of units before the terminator.
size_t WideLength(const WideChar* text);

// Copies at most capacity - 1 units of source and always terminates the copy (capacity > 0).
// Returns false when source had to be cut short to fit.
bool WideCopyBounded(WideChar* target, size_t capacity, const WideChar* source);

// Appends source after the text already in target, within capacity units including the
// terminator. Returns false, leaving target unchanged, when the result would not fit.
bool WideAppendBounded(WideChar* target, size_t capacity, const WideChar* source);

// True when the first count units of text equal those of prefix (a bounded, case-sensitive
// comparison that stops at a terminator in either).
bool WideStartsWith(const WideChar* text, const WideChar* prefix, size_t count);

// Conversions at the edges of the program (command lines, host file names, test output). They
// live in an object file of their own, so a program that never converts links none of them.
// Bytes that are not valid UTF-8 round-trip as the lone surrogates U+DC80..U+DCFF.
std::string WideToUtf8(const WideChar* text);
std::u16string Utf8ToWide(const std::string& text);
