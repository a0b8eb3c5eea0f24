/*
 * Keeps a fixed table of resource arrays registered per module and searches it by name and type.
 * FindRegisteredResource walks the registrations in the order they were made, skips other modules,
 * and returns the first resource whose name and type both match, so an earlier registration wins
 * over a later duplicate.
 */
#include "platform/module_resources.h"

#include <cstdint>

namespace platform {
namespace {

struct Registration {
  ModuleHandle module;
  const ModuleResource* resources;
  size_t count;
};

// Plain zero-initialised storage, so registrations made during static initialisation of other
// files find it ready whatever the order.
Registration registrations[kMaxResourceRegistrations];
size_t registrationCount;

bool IsNumericId(const WideChar* text) {
  return reinterpret_cast<uintptr_t>(text) < 0x10000;
}

WideChar AsciiUpper(WideChar unit) {
  return (unit >= u'a' && unit <= u'z') ? static_cast<WideChar>(unit - u'a' + u'A') : unit;
}

bool SameResourceName(const WideChar* left, const WideChar* right) {
  // An id matches only the identical id; an id against a text compares two different pointers and
  // fails.
  if (IsNumericId(left) || IsNumericId(right)) return left == right;
  size_t index = 0;
  for (; left[index] != 0 && right[index] != 0; ++index) {
    if (AsciiUpper(left[index]) != AsciiUpper(right[index])) return false;
  }
  // Equal only when both end together: "ab" against "abc" stops at index 2 with 0 against 'c'.
  return left[index] == right[index];
}

}  // namespace

bool RegisterModuleResources(ModuleHandle module, const ModuleResource* resources, size_t count) {
  // Once full, further calls store nothing and return false.
  if (registrationCount == kMaxResourceRegistrations) return false;
  registrations[registrationCount++] = {module, resources, count};
  return true;
}

const ModuleResource* FindRegisteredResource(ModuleHandle module, const WideChar* name,
                                             const WideChar* type) {
  // Null has the value 0, which IsNumericId would take as id 0, so it is refused before any
  // comparison.
  if (name == nullptr || type == nullptr) return nullptr;
  for (size_t r = 0; r < registrationCount; ++r) {
    const Registration& registration = registrations[r];
    if (registration.module != module) continue;
    for (size_t index = 0; index < registration.count; ++index) {
      const ModuleResource& resource = registration.resources[index];
      if (SameResourceName(resource.name, name) && SameResourceName(resource.type, type)) {
        return &resource;
      }
    }
  }
  return nullptr;
}

}  // namespace platform
