#pragma once
// Module resources on a host without them: named, typed byte ranges that a program links in and
// registers under a module handle (normally OwnModule()), where the host's FileSystem finds them.
// On Windows the real module's resources are used and this table does not exist.
//
//   static const uint8_t kSampleBytes[] = {...};
//   static const platform::ModuleResource kResources[] = {
//       {u"SAMPLE", u"COMPRESSED", kSampleBytes, sizeof kSampleBytes}};
//   platform::RegisterModuleResources(platform::OwnModule(), kResources, 1);
//
// The CMake function embed_module_resources() (platform/CMakeLists.txt) generates exactly this
// from files, for programs that carry real payloads.

#include <cstddef>
#include <cstdint>

#include "platform/file_system.h"

namespace platform {

struct ModuleResource {
  // As with the kernel, a value below 0x10000 is a numeric id instead of a text; texts are
  // compared without regard to ASCII case, since resource compilers store names in capitals.
  const WideChar* name;
  const WideChar* type;
  const uint8_t* data;  // must stay valid for the life of the process
  uint32_t size;
};

// Adds count resources to module. The array itself is kept, not copied. Returns false when the
// table of registrations is full (it holds kMaxResourceRegistrations arrays).
inline constexpr size_t kMaxResourceRegistrations = 32;
bool RegisterModuleResources(ModuleHandle module, const ModuleResource* resources, size_t count);

// The registered resource of module with that name and type, or null.
const ModuleResource* FindRegisteredResource(ModuleHandle module, const WideChar* name,
                                             const WideChar* type);

}  // namespace platform
