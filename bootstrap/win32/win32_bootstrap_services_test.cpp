#include "bootstrap/win32/win32_bootstrap_services.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "bootstrap/win32/progress_dialog.h"

namespace bootstrap {
namespace {

TEST(Win32BootstrapServices, OnlyTheFirstClaimOfTheMutexSucceeds) {
  Win32BootstrapServices services;
  EXPECT_TRUE(services.ClaimSingleInstance(u"Bootstrap services test instance"));
  EXPECT_FALSE(services.ClaimSingleInstance(u"Bootstrap services test instance"));
  EXPECT_TRUE(services.ClaimSingleInstance(u"Bootstrap services test other instance"));
}

TEST(Win32BootstrapServices, ModuleFileNameIsThisProgramsPath) {
  Win32BootstrapServices services;
  WideChar path[260] = {};
  services.ModuleFileName(GetModuleHandleW(nullptr), path, 260);
  wchar_t expected[260] = {};
  GetModuleFileNameW(nullptr, expected, 260);
  EXPECT_STREQ(reinterpret_cast<const wchar_t*>(path), expected);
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
  EXPECT_EQ(progressDialog, window) << "the handle stays recorded after the dialog is gone";
  progressDialog = nullptr;
}

TEST(Win32BootstrapServices, DialogFromAModuleWithoutTheTemplateIsNull) {
  Win32BootstrapServices services;
  EXPECT_EQ(services.CreateProgressDialog(GetModuleHandleW(L"kernel32.dll"), u"INITIALIZER"),
            nullptr);
  progressDialog = nullptr;
}

}  // namespace
}  // namespace bootstrap
