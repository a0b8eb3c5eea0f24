// The program's entry point: the bootstrap sequence over the Windows services, files and
// registry.

#include <windows.h>

#include "bootstrap/bootstrap_sequence.h"
#include "bootstrap/win32/win32_bootstrap_services.h"
#include "platform/file_system.h"
#include "registry/windows_registry.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  bootstrap::Win32BootstrapServices services;
  return bootstrap::RunBootstrap(services, platform::DefaultFileSystem(),
                                 registry::DefaultRegistry(), instance,
                                 bootstrap::ProgramWrapSettings());
}
