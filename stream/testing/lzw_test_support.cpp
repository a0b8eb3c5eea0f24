/*
 * Builds test data and runs it through the real streams. Compress writes plain bytes through a
 * FileStream with an encoder attached into a fresh in-memory file. Expand registers stored bytes
 * as a resource of a local module and pumps them with ExpandStream into a second memory file.
 * PackCodes and ScanCodes write and read codes most significant bit first without the codec, so
 * tests can build or inspect streams independently of it. RandomBytes and TextLikeBytes derive
 * deterministic data from one xorshift generator.
 */
#include "stream/testing/lzw_test_support.h"

#include "platform/memory_file_system.h"
#include "stream/expand_stream.h"
#include "stream/resource_stream.h"

namespace lzw_testing {

Bytes Compress(const Bytes& plain, size_t writeBlock) {
  platform::MemoryFileSystem files;
  FileStream stream(files);
  stream.Create(u"packed");
  stream.AttachCodec(true);
  for (size_t offset = 0; offset < plain.size(); offset += writeBlock) {
    // The last block takes what is left: 10000 bytes in blocks of 4096 are written as 4096, 4096
    // and 1808.
    const size_t length = plain.size() - offset < writeBlock ? plain.size() - offset : writeBlock;
    stream.Write(plain.data() + offset, static_cast<int32_t>(length));
  }
  stream.DetachCodec(true);
  stream.Close();
  return *files.FileContents(u"packed");
}

Expansion Expand(const Bytes& stored) {
  platform::MemoryFileSystem files;
  int module = 0;
  files.AddResource(&module, u"PAYLOAD", u"COMPRESSED", stored);
  ResourceStream source(files);
  ResourceStream destination(files);
  Expansion expansion;
  if (source.Open(u"PAYLOAD", u"COMPRESSED", &module) != 0 || destination.Create(u"plain") != 0) {
    // 0xFF marks that the resource or the output file could not be opened; plain stays empty and
    // damaged false.
    expansion.pumpResult = 0xFF;
    return expansion;
  }
  expansion.pumpResult = ExpandStream(&destination, &source);
  expansion.damaged = source.DataDamaged();
  source.Close();
  destination.Close();
  expansion.plain = *files.FileContents(u"plain");
  return expansion;
}

Bytes PackCodes(const std::vector<std::pair<uint32_t, int>>& codes) {
  Bytes packed;
  uint32_t rack = 0;
  int used = 0;
  for (const auto& [code, width] : codes) {
    for (int bit = width - 1; bit >= 0; --bit) {
      // Bits enter the rack high bit first: the 9-bit code 256 puts a 1 and then seven 0s into one
      // byte (0x80), leaving one bit for the next byte.
      rack = (rack << 1) | ((code >> bit) & 1u);
      if (++used == 8) {
        packed.push_back(static_cast<uint8_t>(rack));
        rack = 0;
        used = 0;
      }
    }
  }
  // A partial byte is shifted up so its bits lead and zeros pad the rest: the single bit 0 left
  // over from code 256 becomes 0x00.
  if (used > 0) packed.push_back(static_cast<uint8_t>(rack << (8 - used)));
  return packed;
}

CodeScan ScanCodes(const Bytes& stored) {
  CodeScan scan;
  size_t bitPosition = 0;
  int width = 9;
  const size_t totalBits = stored.size() * 8;
  // Stops when fewer than width bits remain, so trailing pad bits are never read as a code.
  while (bitPosition + width <= totalBits) {
    uint32_t code = 0;
    for (int bit = 0; bit < width; ++bit, ++bitPosition) {
      code = (code << 1) | ((stored[bitPosition / 8] >> (7 - bitPosition % 8)) & 1u);
    }
    scan.codes.emplace_back(static_cast<uint16_t>(code), width);
    if (width > scan.widestWidth) scan.widestWidth = width;
    // Code 256 ends the scan; 257 makes the following codes one bit wider; 258 returns to 9 bits
    // and counts a flush.
    if (code == 256) {
      scan.reachedEnd = true;
      break;
    }
    if (code == 257) ++width;
    if (code == 258) {
      width = 9;
      ++scan.flushes;
    }
  }
  return scan;
}

namespace {
// xorshift with shifts 13, 17 and 5; a zero state would stay zero forever.
uint32_t NextRandom(uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}
}  // namespace

Bytes RandomBytes(size_t size, uint32_t seed) {
  // Setting the low bit keeps the state nonzero, so seeds 2 and 3 give the same sequence.
  uint32_t state = seed | 1u;
  Bytes bytes(size);
  // Only the top 8 bits of each state are used.
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(NextRandom(state) >> 24);
  return bytes;
}

Bytes TextLikeBytes(size_t size, uint32_t seed) {
  static const char kWords[][8] = {"the ", "setup ", "file ", "data ", "of ", "a ", "and\n", "to "};
  uint32_t state = seed | 1u;
  Bytes bytes;
  while (bytes.size() < size) {
    const char* word = kWords[NextRandom(state) % 8];
    // The last word may be cut short so the result has exactly size bytes.
    for (const char* c = word; *c != 0 && bytes.size() < size; ++c) {
      bytes.push_back(static_cast<uint8_t>(*c));
    }
  }
  return bytes;
}

}  // namespace lzw_testing
