/*
 * Tests the launcher by copying a helper program, built beside the test executable, to the
 * expanded path. Each test then runs the launch directly or on its thread and reads the report the
 * helper writes: its show state, a bar, then its command line. The failure test copies nothing, so
 * the launch cannot start, and it answers the resulting error box from a second thread.
 */
#include "bootstrap/win32/setup_launcher.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "bootstrap/win32/progress_dialog.h"

namespace bootstrap {
namespace {

const wchar_t kFolder[] = L"c:\\ZENTTEMP";
const wchar_t kExpanded[] = L"c:\\ZENTTEMP\\ZivEderavo.exe";
const wchar_t kReport[] = L"c:\\ZENTTEMP\\launched.txt";

std::wstring StandInPath() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path);
  // With no separator, find_last_of gives npos and npos + 1 wraps to 0, so the result is the bare
  // file name.
  return folder.substr(0, folder.find_last_of(L"\\/") + 1) + L"setup_program_stand_in.exe";
}

std::wstring ReadReport() {
  const HANDLE file =
      CreateFileW(kReport, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return L"<no report>";
  wchar_t text[1024] = {};
  DWORD read = 0;
  // The count is in bytes, so this reads at most 1023 wide characters and leaves the last one zero
  // as the terminator.
  ReadFile(file, text, sizeof(text) - sizeof(wchar_t), &read, nullptr);
  CloseHandle(file);
  return text;
}

class SetupLauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test plays one launch of a process's life.
    launcherDone = false;
    launchFailed = false;
    CreateDirectoryW(kFolder, nullptr);
    DeleteFileW(kReport);
    DeleteFileW(kExpanded);
  }
  void TearDown() override {
    DeleteFileW(kReport);
    DeleteFileW(kExpanded);
    RemoveDirectoryW(kFolder);
  }
};

TEST_F(SetupLauncherTest, StartsTheProgramShownWithInstallAndWaitsForItsEnd) {
  ASSERT_TRUE(CopyFileW(StandInPath().c_str(), kExpanded, FALSE));
  LaunchAndWait();
  EXPECT_TRUE(launcherDone);
  EXPECT_FALSE(launchFailed);
  const std::wstring report = ReadReport();  // written by the program just before its end
  // The helper writes wShowWindow when STARTF_USESHOWWINDOW is set, else -1. "5|" is SW_SHOW,
  // passed through nShow, and the command line ends with the launch parameters.
  EXPECT_EQ(report.substr(0, 2), L"5|");
  EXPECT_EQ(report.substr(report.size() - 8), L" INSTALL");
}

TEST_F(SetupLauncherTest, RunsOnItsOwnThreadAndSetsTheDoneFlagWhenTheProgramHasEnded) {
  ASSERT_TRUE(CopyFileW(StandInPath().c_str(), kExpanded, FALSE));
  ASSERT_TRUE(StartLaunchAndWait());
  // Polls for up to 600 × 50 ms = 30 s. The helper alone sleeps 500 ms before it writes its report
  // and exits.
  for (int pass = 0; pass < 600 && !launcherDone; ++pass) Sleep(50);
  ASSERT_TRUE(launcherDone);
  EXPECT_FALSE(launchFailed);
  EXPECT_NE(ReadReport(), L"<no report>");
}

struct SeenMessageBox {
  std::wstring caption;
  std::wstring text;
  HWND owner = nullptr;
  bool hasIcon = false;
};

// Called for each child of the box. Returning TRUE keeps the enumeration going, and the last
// non-empty static text becomes the message.
BOOL CALLBACK ReadBoxControl(HWND control, LPARAM seen) {
  auto* box = reinterpret_cast<SeenMessageBox*>(seen);
  wchar_t className[32] = {};
  GetClassNameW(control, className, 32);
  if (std::wstring(className) != L"Static") return TRUE;
  if ((GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
    box->hasIcon = true;
  } else {
    wchar_t text[512] = {};
    GetWindowTextW(control, text, 512);
    if (text[0] != 0) box->text = text;
  }
  return TRUE;
}

// Waits for the launcher's message box, reads it and presses OK.
void AnswerMessageBox(SeenMessageBox* seen) {
  HWND box = nullptr;
  for (int pass = 0; pass < 600 && box == nullptr; ++pass) {
    Sleep(50);
    // "#32770" is the dialog class message boxes use. The box is found by its caption, so this
    // only finds a box captioned "Error".
    box = FindWindowW(L"#32770", L"Error");
  }
  if (box == nullptr) return;
  seen->caption = L"Error";
  seen->owner = GetWindow(box, GW_OWNER);
  EnumChildWindows(box, ReadBoxControl, reinterpret_cast<LPARAM>(seen));
  // Dismissing the box lets MessageBoxW return on the launching thread, so LaunchAndWait can set
  // its flags.
  PostMessageW(box, WM_COMMAND, IDOK, 0);
}

// Returning FALSE for every message leaves all handling to the default dialog code; the dialog
// only has to exist as the box's owner.
INT_PTR CALLBACK InertDialogProc(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}

TEST_F(SetupLauncherTest, ProgramThatCannotStartGivesLaunchFailedOwnedByTheDialogThenDone) {
  progressDialog =
      CreateDialogParamW(GetModuleHandleW(nullptr), L"INITIALIZER", nullptr, InertDialogProc, 0);
  ASSERT_NE(progressDialog, nullptr);
  SeenMessageBox seen;
  // This has to run on another thread: LaunchAndWait blocks this one inside MessageBoxW until OK
  // is pressed.
  std::thread answer(AnswerMessageBox, &seen);
  LaunchAndWait();
  answer.join();

  EXPECT_TRUE(launcherDone);
  EXPECT_TRUE(launchFailed);
  EXPECT_EQ(seen.caption, L"Error");
  EXPECT_EQ(seen.owner, progressDialog);
  EXPECT_TRUE(seen.hasIcon);
  EXPECT_EQ(seen.text.substr(0, 16), L"Launch Failed!\n\n");
  // " - Report ERROR: INS007" is exactly 23 units, so this compares the text's whole tail.
  EXPECT_EQ(seen.text.substr(seen.text.size() - 23), L" - Report ERROR: INS007");
  DestroyWindow(progressDialog);
  progressDialog = nullptr;
}

}  // namespace
}  // namespace bootstrap
