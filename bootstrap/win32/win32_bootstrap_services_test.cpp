/*
 * Runs each Win32 service against the real system: a named mutex claimed twice, and module paths
 * read into buffers that fit or fall short, including a module loaded from a path longer than 260
 * units. It also takes the progress dialog from creation to destruction. Tests that create a
 * dialog reset progressDialog afterwards, since the services record the handle there.
 */
#include "bootstrap/win32/win32_bootstrap_services.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bootstrap/win32/progress_dialog.h"
#include "platform/win32/api_text.h"

namespace bootstrap {
namespace {

TEST(Win32BootstrapServices, OnlyTheFirstClaimOfTheMutexSucceeds) {
  Win32BootstrapServices services;
  EXPECT_TRUE(services.ClaimSingleInstance(u"Bootstrap services test instance"));
  // Within the same process the call opens the existing mutex with ERROR_ALREADY_EXISTS, so the
  // second claim fails. A different name creates a new mutex.
  EXPECT_FALSE(services.ClaimSingleInstance(u"Bootstrap services test instance"));
  EXPECT_TRUE(services.ClaimSingleInstance(u"Bootstrap services test other instance"));
}

std::wstring ThisProgramsPath() {
  wchar_t path[1024] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, 1024);
  // The returned length excludes the terminator, so the string holds exactly the path.
  return std::wstring(path, length);
}

TEST(Win32BootstrapServices, ModuleFileNameIsThisProgramsPath) {
  Win32BootstrapServices services;
  WideChar path[260] = {};
  EXPECT_TRUE(services.ModuleFileName(GetModuleHandleW(nullptr), path, 260));
  EXPECT_EQ(platform::ApiText(path), ThisProgramsPath());
}

// The buffer is sized around this program's own path, so that the real call cuts it short.
TEST(Win32BootstrapServices, ModuleFileNameReportsWhetherThePathAndItsTerminatorFit) {
  const std::wstring expected = ThisProgramsPath();
  const uint32_t units = static_cast<uint32_t>(expected.size());
  ASSERT_GT(units, 4u);
  struct Case {
    uint32_t capacity;
    bool whole;
  };
  // For a 40-unit path: capacity 41 holds the path and terminator, giving true. Capacity 40
  // returns 40, equal to capacity, giving false. Capacity 36 returns 36, also false.
  for (const Case& row : {Case{units + 1, true}, Case{units, false}, Case{units - 4, false}}) {
    Win32BootstrapServices services;
    std::vector<WideChar> path(units + 1, u'?');
    EXPECT_EQ(services.ModuleFileName(GetModuleHandleW(nullptr), path.data(), row.capacity),
              row.whole)
        << "capacity " << row.capacity << " for " << units << " units";
    if (row.whole) {
      EXPECT_EQ(platform::ApiText(path.data()), expected);
    }
  }
}

// A copy of this program in a folder whose path is longer than the module path buffer, loaded as
// a module, so that the real call meets the cut.
TEST(Win32BootstrapServices, ModuleFileNameOfAModuleInALongPathIsReportedCutShort) {
  // Each folder name stays within the 255 units a name may have; the whole path does not.
  const std::wstring top = L"\\\\?\\C:\\long-path-copy";
  std::vector<std::wstring> folders = {top};
  for (wchar_t letter : {L'a', L'b'})
    folders.push_back(folders.back() + L"\\" + std::wstring(150, letter));
  const std::wstring copy = folders.back() + L"\\copy.exe";
  for (const std::wstring& name : folders) CreateDirectoryW(name.c_str(), nullptr);
  ASSERT_TRUE(CopyFileW((L"\\\\?\\" + ThisProgramsPath()).c_str(), copy.c_str(), FALSE));

  // DONT_RESOLVE_DLL_REFERENCES maps the executable without running its entry point or loading its
  // imports.
  const HMODULE module = LoadLibraryExW(copy.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
  ASSERT_NE(module, nullptr) << "error " << GetLastError();
  Win32BootstrapServices services;
  WideChar path[260] = {};
  EXPECT_FALSE(services.ModuleFileName(module, path, 260));
  wchar_t whole[1024] = {};
  EXPECT_GT(GetModuleFileNameW(module, whole, 1024), 260u) << "the path is long indeed";
  FreeLibrary(module);

  DeleteFileW(copy.c_str());
  // Deepest first, because RemoveDirectoryW removes only empty folders.
  for (auto name = folders.rbegin(); name != folders.rend(); ++name) {
    RemoveDirectoryW(name->c_str());
  }
}

TEST(Win32BootstrapServices, DialogIsCreatedHiddenRelabelledShownHiddenAndDestroyed) {
  Win32BootstrapServices services;
  const WindowHandle dialog =
      services.CreateProgressDialog(GetModuleHandleW(nullptr), u"INITIALIZER");
  ASSERT_NE(dialog, nullptr);
  const HWND window = static_cast<HWND>(dialog);
  EXPECT_EQ(progressDialog, window);
  EXPECT_FALSE(IsWindowVisible(window));

  services.ShowDialog(dialog, kShowCommandShow);
  EXPECT_TRUE(IsWindowVisible(window));
  services.SetDialogItemText(dialog, 1000, u"Removing Temporary files.   Please Wait.....");
  wchar_t status[64] = {};
  GetWindowTextW(GetDlgItem(window, 1000), status, 64);
  EXPECT_STREQ(status, L"Removing Temporary files.   Please Wait.....");
  services.ShowDialog(dialog, kShowCommandHide);
  EXPECT_FALSE(IsWindowVisible(window));

  services.DestroyDialog(dialog);
  EXPECT_FALSE(IsWindow(window));
  // Cleared by hand so the stale handle cannot reach later tests.
  EXPECT_EQ(progressDialog, window) << "the handle stays recorded after the dialog is gone";
  progressDialog = nullptr;
}

TEST(Win32BootstrapServices, DialogFromAModuleWithoutTheTemplateIsNull) {
  Win32BootstrapServices services;
  // This module holds no such template, so creation fails, and null is both returned and recorded.
  EXPECT_EQ(services.CreateProgressDialog(GetModuleHandleW(L"kernel32.dll"), u"INITIALIZER"),
            nullptr);
  progressDialog = nullptr;
}

}  // namespace
}  // namespace bootstrap
