// The program's entry point, in place of the C runtime's start-up code: the program needs none of
// its services (no arguments, no environment, no static constructors, no thread-local storage, no
// exit handlers), and that code would be a third of the program.

#include <windows.h>

#include <cstdlib>

// Windows enters with the stack aligned to 4 bytes; the compiler may want more.
extern "C" __attribute__((force_align_arg_pointer)) void WinMainCRTStartup() {
  const int exitCode =
      WinMain(GetModuleHandleW(nullptr), nullptr, GetCommandLineA(), SW_SHOWDEFAULT);
  ExitProcess(static_cast<UINT>(exitCode));
}

// The program never allocates through the global operator new; these serve the deleting
// destructors that every class with a virtual destructor has, so that the library's versions,
// with their unwind tables, stay out.
void operator delete(void* block) noexcept {
  free(block);
}

void operator delete(void* block, size_t) noexcept {
  free(block);
}
