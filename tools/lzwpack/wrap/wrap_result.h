#pragma once
// The outcome of reading or writing a program image: a value, or the kind of fault with a reason
// worded for the user.

#include <optional>
#include <string>
#include <utility>

namespace lzwpack::wrap {

enum class WrapError {
  kNotPeFile,               // no "MZ" or no PE signature
  kUnsupportedImage,        // a PE file, but not a 32-bit program for i386
  kTruncated,               // a header or table runs past the end of the file
  kInconsistentHeaders,     // values that contradict each other
  kSigned,                  // a certificate table is present
  kOverlay,                 // bytes after the last section
  kNoResourceSection,       // nothing to merge the new resources into
  kResourceSectionNotLast,  // the resource section cannot grow in place
  kBadResourceTree,         // loops, points outside its section, or breaks the tree's shape
  kInvalidResource,         // an added resource that cannot be stored
  kCollision,               // an added resource is already there
  kTooLarge,                // the result would not fit in a 32-bit program
};

struct WrapFailure {
  WrapError error;
  std::string reason;
};

// Converts implicitly from either, so that a function returns a value or a failure alike.
template <typename T>
class WrapResult {
 public:
  WrapResult(T resultValue) : value(std::move(resultValue)) {}
  WrapResult(WrapFailure fault) : failure(std::move(fault)) {}

  bool Ok() const { return value.has_value(); }
  // Only when Ok().
  const T& Value() const { return *value; }
  T& Value() { return *value; }
  // Only when !Ok().
  const WrapFailure& Failure() const { return failure; }

 private:
  std::optional<T> value;
  WrapFailure failure{WrapError::kNotPeFile, {}};
};

}  // namespace lzwpack::wrap
