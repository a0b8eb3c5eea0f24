#pragma once
// The whole life of the bootstrapper: single instance, progress dialog, working folder, expansion
// of the setup program, settings, launch and wait, clean-up, and the fatal messages.

#include "bootstrap/bootstrap_services.h"
#include "bootstrap/wrap_settings.h"
#include "platform/file_system.h"
#include "registry/registry_api.h"

namespace bootstrap {

// Exit codes: 0 for a second instance and for a setup program that was started and awaited;
// otherwise the number of the first fatal message shown (INS001 gives 1 ... INS007 gives 7).
inline constexpr int kExitSuccess = 0;

// wrapSettings: the support address of the fatal messages and the payload's check value.
int RunBootstrap(BootstrapServices& services, platform::FileSystem& fileSystem,
                 registry::RegistryApi& registryApi, platform::ModuleHandle instance,
                 const WrapSettings& wrapSettings);

}  // namespace bootstrap
