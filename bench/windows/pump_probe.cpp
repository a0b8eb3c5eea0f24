// Watches how long the installer's progress dialog goes without reading its messages.
//   pump_probe warm-up        creates and destroys one window, so that Wine's desktop is running
//                             before anything is timed
//   pump_probe watch SECONDS  waits up to SECONDS for the dialog "Quorlith Installer", then sends
//                             it WM_NULL every 20 ms until it is gone, and prints one line:
//                             "<longest gap> <gap start> <gap end> <answered calls>", all times in
//                             100 ns ticks of the system clock (under Wine, the host's clock)
// A gap is the time between two answered calls; the longest one is the longest stretch in which
// the dialog's thread did not pump. Exit codes: 0 done, 1 usage, 2 no dialog, 3 watched too long.
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

constexpr wchar_t kDialogCaption[] = L"Quorlith Installer";
constexpr unsigned long long kTicksPerSecond = 10'000'000;
constexpr unsigned long long kLongestWatchTicks = 600 * kTicksPerSecond;
constexpr UINT kAnswerTimeoutMs = 50;
constexpr DWORD kPollIntervalMs = 20;

unsigned long long TicksNow() {
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  return (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

int WarmUp() {
  HWND window = CreateWindowExW(0, L"STATIC", L"warm-up", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr) return 1;
  DestroyWindow(window);
  return 0;
}

HWND AwaitDialog(unsigned long long deadline) {
  for (;;) {
    HWND dialog = FindWindowW(nullptr, kDialogCaption);
    if (dialog != nullptr || TicksNow() > deadline) return dialog;
    Sleep(5);
  }
}

int Watch(unsigned long long wait_seconds) {
  HWND dialog = AwaitDialog(TicksNow() + wait_seconds * kTicksPerSecond);
  if (dialog == nullptr) return 2;
  unsigned long long last_answer = TicksNow();
  const unsigned long long give_up = last_answer + kLongestWatchTicks;
  unsigned long long longest = 0, longest_start = last_answer, longest_end = last_answer;
  unsigned long answered = 0;
  while (IsWindow(dialog)) {
    DWORD_PTR result = 0;
    if (SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_NORMAL, kAnswerTimeoutMs, &result)) {
      const unsigned long long now = TicksNow();
      if (now - last_answer > longest) {
        longest = now - last_answer;
        longest_start = last_answer;
        longest_end = now;
      }
      last_answer = now;
      ++answered;
    }
    if (TicksNow() > give_up) return 3;
    Sleep(kPollIntervalMs);
  }
  std::printf("%llu %llu %llu %lu\n", longest, longest_start, longest_end, answered);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 2 && std::wcscmp(argv[1], L"warm-up") == 0) return WarmUp();
  if (argc == 3 && std::wcscmp(argv[1], L"watch") == 0) {
    const unsigned long long seconds = std::wcstoull(argv[2], nullptr, 10);
    if (seconds > 0) return Watch(seconds);
  }
  std::fputs("usage: pump_probe warm-up | pump_probe watch SECONDS\n", stderr);
  return 1;
}
