/*
 * Checks the progress dialog against the real window manager: the template bytes stored in the
 * module, hidden creation, centring, refusal to close, and how PumpMessages treats chained and
 * quit messages. Each fixture creates the dialog with a procedure that records messages before
 * handing them to InitializerDialogProc. It also points progressDialog at that dialog, so the pump
 * routes keys through it.
 */
#include "bootstrap/win32/progress_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace bootstrap {
namespace {

// The template as laid out field by field, built here independently of the resource generator.
class TemplateBytes {
 public:
  void Dword(uint32_t value) {
    Word(static_cast<uint16_t>(value));
    Word(static_cast<uint16_t>(value >> 16));
  }
  void Word(uint16_t value) {
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
  }
  void Text(const char16_t* text) {
    for (; *text != 0; ++text) Word(*text);
    Word(0);
  }
  // Dialog items begin on four-byte boundaries, so zero bytes pad whatever text precedes them.
  void AlignToDword() {
    while (bytes.size() % 4 != 0) bytes.push_back(0);
  }
  // Records the item's start offset, then writes its style, a zero extended style, position, size
  // and id, and 0xFFFF followed by a class atom in place of a class name.
  void Item(uint32_t style, uint16_t x, uint16_t y, uint16_t width, uint16_t height, uint16_t id,
            uint16_t classAtom) {
    AlignToDword();
    offsets.push_back(bytes.size());
    Dword(style);
    Dword(0);
    for (uint16_t value : {x, y, width, height, id, uint16_t{0xFFFF}, classAtom}) Word(value);
  }
  std::vector<uint8_t> bytes;
  std::vector<size_t> offsets;
};

// The header's 22 bytes, the 19-unit title, the size word and the 14-unit face name end at 90, so
// the first item starts at 92. It ends at 114, and its six-byte trailer puts the second at 120.
// The 48-unit status text and a zero word reach 240, and the last item ends at 266.
std::vector<uint8_t> ExpectedTemplate(std::vector<size_t>* itemOffsets) {
  TemplateBytes laid;
  laid.Dword(0x80C800C0);
  laid.Dword(0);
  // The leading 3 is the item count and must match the three Item calls below.
  for (uint16_t value : {3, 0, 0, 293, 58, 0, 0}) laid.Word(value);
  laid.Text(u"Quorlith Installer");
  laid.Word(8);
  laid.Text(u"MS Sans Serif");
  laid.Item(0x50000003, 28, 20, 20, 20, 0xFFFF, 0x0082);
  laid.Word(0xFFFF);
  laid.Word(102);
  laid.Word(0);
  laid.Item(0x50020000, 59, 26, 212, 8, 1000, 0x0082);
  laid.Text(u"Initializing Setup Script. .   Please Wait.....");
  laid.Word(0);
  laid.Item(0x50000007, 5, 5, 282, 47, 0xFFFF, 0x0080);
  laid.Text(u"");
  laid.Word(0);
  *itemOffsets = laid.offsets;
  return laid.bytes;
}

TEST(InitializerTemplate, ModuleCarriesTheLaidOutBytesInUsEnglish) {
  std::vector<size_t> offsets;
  const std::vector<uint8_t> expected = ExpectedTemplate(&offsets);
  ASSERT_EQ(expected.size(), 266u);
  EXPECT_EQ(offsets, (std::vector<size_t>{92, 120, 240}));

  const HMODULE module = GetModuleHandleW(nullptr);
  // Finds the template by name under resource type 5 in US English and compares every stored byte
  // with the independent layout.
  const HRSRC found = FindResourceExW(module, MAKEINTRESOURCEW(5), L"INITIALIZER",
                                      MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
  ASSERT_NE(found, nullptr);
  ASSERT_EQ(SizeofResource(module, found), 266u);
  const auto* stored = static_cast<const uint8_t*>(LockResource(LoadResource(module, found)));
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(stored, stored + 266), expected);
}

// Records what reaches the dialog and hands everything to the product's procedure.
std::vector<UINT> seenMessages;
std::vector<WPARAM> seenCommands;

// Records each message, and the low word of each WM_COMMAND, then lets the product's procedure
// decide the result.
INT_PTR CALLBACK RecordingDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  seenMessages.push_back(message);
  if (message == WM_COMMAND) seenCommands.push_back(LOWORD(wParam));
  return InitializerDialogProc(window, message, wParam, lParam);
}

// Handles nothing, so WM_INITDIALOG does not centre, and a dialog made with it keeps the
// template's position.
INT_PTR CALLBACK InertDialogProc(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}

HWND CreateInitializer(DLGPROC procedure) {
  return CreateDialogParamW(GetModuleHandleW(nullptr), L"INITIALIZER", nullptr, procedure, 0);
}

// Removes waiting messages without dispatching them, so leftovers from creation or destruction
// cannot reach the next test.
void DrainQueue() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
  }
}

class ProgressDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    seenMessages.clear();
    seenCommands.clear();
    dialog = CreateInitializer(RecordingDialogProc);
    ASSERT_NE(dialog, nullptr);
    // PumpMessages passes messages through IsDialogMessageW for progressDialog, so it must name
    // this dialog.
    progressDialog = dialog;
    DrainQueue();
  }
  void TearDown() override {
    DestroyWindow(dialog);
    DrainQueue();
    progressDialog = nullptr;
  }
  HWND dialog = nullptr;
};

TEST_F(ProgressDialogTest, IsCreatedHiddenAndShowsOnlyWhenAsked) {
  EXPECT_FALSE(IsWindowVisible(dialog));
  ShowWindow(dialog, SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(dialog));
  wchar_t status[64] = {};
  GetWindowTextW(GetDlgItem(dialog, 1000), status, 64);
  EXPECT_STREQ(status, L"Initializing Setup Script. .   Please Wait.....");
}

TEST_F(ProgressDialogTest, IsCentredOnTheDesktopAsComputedFromBothRectangles) {
  const HWND uncentred = CreateInitializer(InertDialogProc);
  ASSERT_NE(uncentred, nullptr);
  RECT before;
  GetWindowRect(uncentred, &before);
  DestroyWindow(uncentred);

  RECT desktop;
  RECT after;
  GetWindowRect(GetDesktopWindow(), &desktop);
  GetWindowRect(dialog, &after);
  // With a desktop from 0 to 1920 and an uncentred window from 0 to 600, the expected left is
  // (1920 - 600) / 2 = 660.
  EXPECT_EQ(after.left, (desktop.left + desktop.right - before.left - before.right) / 2);
  EXPECT_EQ(after.top, (desktop.top + desktop.bottom - before.top - before.bottom) / 2);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
}

TEST_F(ProgressDialogTest, CloseRequestsLeaveItOpen) {
  ShowWindow(dialog, SW_SHOW);
  SendMessageW(dialog, WM_CLOSE, 0, 0);
  SendMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
  PumpMessages();
  EXPECT_TRUE(IsWindow(dialog));
  EXPECT_TRUE(IsWindowVisible(dialog));
  // The system-menu close turns into a second WM_CLOSE, hence two. Because the procedure handles
  // both, default processing never makes a cancel command of them.
  EXPECT_EQ(std::count(seenMessages.begin(), seenMessages.end(), WM_CLOSE), 2);
  EXPECT_TRUE(seenCommands.empty()) << "handled, not turned into a cancel command";
}

TEST_F(ProgressDialogTest, EscapeAndEnterReachTheDialogAndLeaveItOpen) {
  ShowWindow(dialog, SW_SHOW);
  // IsDialogMessageW turns Escape into IDCANCEL and Enter into IDOK; the procedure leaves both
  // unhandled, and the dialog stays.
  for (WPARAM key : {VK_ESCAPE, VK_RETURN}) {
    PostMessageW(dialog, WM_KEYDOWN, key, 0);
    PostMessageW(dialog, WM_KEYUP, key, 0);
  }
  PumpMessages();
  EXPECT_EQ(seenCommands, (std::vector<WPARAM>{IDCANCEL, IDOK}));
  EXPECT_TRUE(IsWindow(dialog));
  EXPECT_TRUE(IsWindowVisible(dialog));
}

// A window that counts what it is sent and, for the first messages, posts the next one itself.
constexpr UINT kChainMessage = WM_APP + 1;
constexpr WPARAM kChainLength = 5;
std::vector<WPARAM> chainSeen;

// Handling value n posts n + 1 until kChainLength - 1, so a single post of 0 yields 0 to 4. Each
// of those is posted while the pump is already running.
LRESULT CALLBACK ChainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kChainMessage) {
    chainSeen.push_back(wParam);
    if (wParam + 1 < kChainLength) PostMessageW(window, kChainMessage, wParam + 1, 0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

class PumpMessagesTest : public ProgressDialogTest {
 protected:
  void SetUp() override {
    ProgressDialogTest::SetUp();
    chainSeen.clear();
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = ChainWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"PumpMessagesChain";
    RegisterClassW(&windowClass);
    chain = CreateWindowW(L"PumpMessagesChain", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                          GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(chain, nullptr);
  }
  void TearDown() override {
    DestroyWindow(chain);
    ProgressDialogTest::TearDown();
  }
  static bool QueueIsEmpty() {
    MSG message;
    return !PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
  }
  HWND chain = nullptr;
};

TEST_F(PumpMessagesTest, ReturnsAtOnceOnAnEmptyQueue) {
  ASSERT_TRUE(QueueIsEmpty());
  PumpMessages();
  EXPECT_TRUE(chainSeen.empty());
}

TEST_F(PumpMessagesTest, HandlesMessagesPostedWhileDispatchingAndReturnsWithTheQueueEmpty) {
  PostMessageW(chain, kChainMessage, 0, 0);
  PumpMessages();
  EXPECT_EQ(chainSeen, (std::vector<WPARAM>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(QueueIsEmpty());
}

TEST_F(PumpMessagesTest, DropsAQuitMessageAndDispatchesWhatSurroundsIt) {
  // Value kChainLength - 1 posts nothing further, so only the two posted messages are counted. The
  // quit between them must be removed and dropped without ending the loop.
  PostMessageW(chain, kChainMessage, kChainLength - 1, 0);
  PostQuitMessage(3);
  PostMessageW(chain, kChainMessage, kChainLength - 1, 0);
  PumpMessages();
  EXPECT_EQ(chainSeen.size(), 2u);
  EXPECT_TRUE(QueueIsEmpty());
  MSG message;
  EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_TRUE(IsWindow(dialog));
}

}  // namespace
}  // namespace bootstrap
