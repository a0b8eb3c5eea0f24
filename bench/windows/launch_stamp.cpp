// The setup program of the installer benchmark: the first thing it does is read the clock, and it
// writes that moment to the file named by BENCH_LAUNCH_STAMP (a Windows path), then ends. Under
// Wine the system time is the host's clock, so the benchmark subtracts the moment it started the
// installer from this one. Installers pass the environment on to the programs they start.
#include <windows.h>

namespace {

constexpr wchar_t kStampVariable[] = L"BENCH_LAUNCH_STAMP";

// 100 ns ticks since 1601, the FILETIME count, as one 64-bit number.
unsigned long long TicksNow() {
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  return (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

bool WriteStamp(unsigned long long ticks) {
  wchar_t path[MAX_PATH];
  DWORD length = GetEnvironmentVariableW(kStampVariable, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  // Decimal digits, written from the end of the buffer backwards.
  char text[24];
  char* first = text + sizeof text;
  *--first = '\n';
  do {
    *--first = static_cast<char>('0' + ticks % 10);
    ticks /= 10;
  } while (ticks != 0);
  DWORD text_length = static_cast<DWORD>(text + sizeof text - first);
  HANDLE file =
      CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, first, text_length, &written, nullptr) && written == text_length;
  return CloseHandle(file) && ok;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  return WriteStamp(TicksNow()) ? 0 : 1;
}
