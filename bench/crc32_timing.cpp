// Times codec::Crc32 over a file held in memory, as the bootstrapper checks its setup program's
// payload before expanding it: the best of several passes, so that a busy machine counts least.
// Usage: crc32_timing FILE [PASSES]; prints "BYTES SECONDS CRC" on one line.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "codec/payload_check.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: crc32_timing FILE [PASSES]\n");
    return 2;
  }
  const int passes = argc > 2 ? std::atoi(argv[2]) : 3;
  std::FILE* file = std::fopen(argv[1], "rb");
  if (file == nullptr) {
    std::fprintf(stderr, "crc32_timing: cannot open %s\n", argv[1]);
    return 1;
  }
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> block(1 << 20);
  for (size_t count; (count = std::fread(block.data(), 1, block.size(), file)) > 0;) {
    bytes.insert(bytes.end(), block.begin(), block.begin() + count);
  }
  std::fclose(file);

  double best = 0;
  uint32_t check = 0;
  for (int pass = 0; pass < passes; ++pass) {
    const auto start = std::chrono::steady_clock::now();
    check = codec::Crc32(bytes.data(), bytes.size());
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (pass == 0 || took.count() < best) best = took.count();
  }
  std::printf("%lu %.4f %08lX\n", static_cast<unsigned long>(bytes.size()), best,
              static_cast<unsigned long>(check));
  return 0;
}
