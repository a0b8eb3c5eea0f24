// The demo setup program that the bootstrapper carries by default. The bootstrapper starts it
// with the single parameter INSTALL; it then installs the further payloads into the demo folder.
// Exit code 0 when it installed them, 1 when something failed (after a message box), 2 when it
// was not started as a setup program.

#include <windows.h>

#include <shellapi.h>

#include <string>

#include "demo/demo_install.h"
#include "demo/progress_window.h"
#include "platform/win32/api_text.h"

namespace {

constexpr WideChar kCaption[] = u"NOVRASK Wyxicon Demo Setup";
// Longer than the bootstrapper waits before it hides its own dialog, so that a person sees this
// window alone.
constexpr DWORD kShowTime = 3000;

using platform::ApiText;

bool StartedWithInstall(const wchar_t* commandLine) {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(commandLine, &count);
  if (arguments == nullptr) return false;
  const bool install = count == 2 && lstrcmpW(arguments[1], ApiText(u"INSTALL")) == 0;
  LocalFree(arguments);
  return install;
}

void ShowProblem(const std::u16string& problem) {
  MessageBoxW(nullptr, ApiText(problem.c_str()), ApiText(kCaption), MB_OK | MB_ICONERROR);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  const wchar_t* commandLine = GetCommandLineW();
  if (!StartedWithInstall(commandLine)) {
    ShowProblem(u"This program is started by setup.exe with the parameter INSTALL.");
    return 2;
  }
  HWND window = demo::ShowProgressWindow(instance);
  demo::KeepAlive(window, kShowTime);
  std::u16string problem;
  const bool installed = demo::InstallDemoFiles(platform::ProjectText(commandLine), &problem);
  if (window != nullptr) DestroyWindow(window);
  if (!installed) {
    ShowProblem(problem);
    return 1;
  }
  return 0;
}
