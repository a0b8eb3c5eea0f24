// Off Windows the settings go to one in-memory registry that lives as long as the process.

#include "registry/memory_registry.h"

namespace registry {

RegistryApi& DefaultRegistry() {
  static MemoryRegistry hostRegistry;
  return hostRegistry;
}

}  // namespace registry
