/* The setup program of the wrap benchmark: it reads the clock first thing, writes the moment (in
   microseconds since 1970) to the file named by WRAP_BENCH_STAMP, and ends. Under Wine the system
   time is the host's clock, so the benchmark compares it with the moment it started setup.exe. */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

int main(void) {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const unsigned long long ticks = ((unsigned long long)now.dwHighDateTime << 32) | now.dwLowDateTime;
  const unsigned long long unixMicroseconds = ticks / 10 - 11644473600ULL * 1000000ULL;
  const char* path = getenv("WRAP_BENCH_STAMP");
  if (path == NULL) return 1;
  FILE* stamp = fopen(path, "w");
  if (stamp == NULL) return 1;
  fprintf(stamp, "%llu\n", unixMicroseconds);
  return fclose(stamp) == 0 ? 0 : 1;
}
