// Stands in for the expanded setup program in the launcher's tests: runs for a moment, so that a
// launcher that does not wait is caught, then writes its command line and show state next to
// itself.

#include <windows.h>

#include <cwchar>

int main() {
  Sleep(500);
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  GetStartupInfoW(&startup);
  wchar_t report[1024];
  const int shown = (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? startup.wShowWindow : -1;
  swprintf(report, 1024, L"%d|%ls", shown, GetCommandLineW());
  const HANDLE file = CreateFileW(L"c:\\ZENTTEMP\\launched.txt", GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  WriteFile(file, report, static_cast<DWORD>(wcslen(report) * sizeof(wchar_t)), &written, nullptr);
  CloseHandle(file);
  return 0;
}
