// lzwpack verify over sound and damaged payloads: the verdict, the byte offset and the reason.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "codec/lzw_format.h"
#include "codec/testing/codec_harness.h"
#include "platform/temp_folder.h"
#include "tools/lzwpack/commands.h"
#include "tools/lzwpack/exit_codes.h"
#include "tools/lzwpack/tests/payload_files.h"

namespace lzwpack {
namespace {

using codec::testing::PackCodes;
using testing::Bytes;

// Literal 0 followed by literals that define codes 259 up to and past 32767 without a flush.
Bytes DictionaryOverrun() {
  // The first literal of a block defines nothing and each later one defines the next free code,
  // starting at 259, so the 32511th literal would define 259 + 32509 = 32768. It is the last one,
  // at index 32510. At 9 bits per code it starts at bit 292590, byte 36573, which is the offset
  // the dictionary_overrun case expects.
  std::vector<std::pair<uint32_t, int>> codes(32511, {0u, 9});
  codes.push_back({256u, 9});
  return PackCodes(codes);
}

// One payload given to RunVerify, with the exit code and the error text it must produce.
struct VerifyCase {
  const char* name;
  Bytes payload;
  int exitCode;
  std::string message;  // expected within the error output; empty for a sound payload
};

class VerifyTest : public ::testing::TestWithParam<VerifyCase> {};

// Writes the payload to a fresh temporary file, then runs verify on it. The whole error output
// must equal "lzwpack: <path>: <message>" and a newline, so both the byte offset and the wording
// are checked.
TEST_P(VerifyTest, NamesOffsetAndReason) {
  const VerifyCase& c = GetParam();
  platform::TempFolder folder;
  const std::string path = folder.Utf8File("payload.lzw");
  testing::WriteFile(path, c.payload);
  std::ostringstream out;
  std::ostringstream err;

  EXPECT_EQ(RunVerify(path, out, err), c.exitCode);

  // A sound payload writes nothing to the error stream, and its verdict on the output stream
  // contains "sound".
  if (c.message.empty()) {
    EXPECT_EQ(err.str(), "");
    EXPECT_NE(out.str().find("sound"), std::string::npos) << out.str();
  } else {
    EXPECT_EQ(err.str(), "lzwpack: " + path + ": " + c.message + "\n");
  }
}

// For truncated payloads the offset named is the number of bytes given. The after-end cases count
// the bytes that follow the five bytes of a sound payload. Codes 256 and 258 close the stream and
// a block, and 257 at rising widths widens codes one bit at a time.
INSTANTIATE_TEST_SUITE_P(
    Payloads, VerifyTest,
    ::testing::Values(
        VerifyCase{"abc", {0x30, 0x98, 0x8C, 0x70, 0x00}, kExitSuccess, ""},
        VerifyCase{"empty_input", {0x80, 0x00}, kExitSuccess, ""},
        VerifyCase{"empty_file",
                   {},
                   kExitDamagedInput,
                   "byte offset 0: the data ends before END_OF_STREAM"},
        VerifyCase{"cut_short",
                   {0x30, 0x98},
                   kExitDamagedInput,
                   "byte offset 2: the data ends before END_OF_STREAM"},
        VerifyCase{"cut_inside_end_code",
                   {0x30, 0x98, 0x8C, 0x70},
                   kExitDamagedInput,
                   "byte offset 4: the data ends before END_OF_STREAM"},
        VerifyCase{"byte_after_end",
                   {0x30, 0x98, 0x8C, 0x70, 0x00, 0x00},
                   kExitDamagedInput,
                   "byte offset 5: 1 byte(s) after END_OF_STREAM"},
        VerifyCase{"nonzero_padding",
                   {0x30, 0x98, 0x8C, 0x70, 0x01},
                   kExitDamagedInput,
                   "byte offset 4: the padding bits after END_OF_STREAM are not zero"},
        // The reader takes bytes ahead of the decoder; those still count as after the end.
        VerifyCase{"bytes_after_end_read_ahead",
                   {0x30, 0x98, 0x8C, 0x70, 0x00, 0x00, 0x00, 0x00, 0x00},
                   kExitDamagedInput,
                   "byte offset 5: 4 byte(s) after END_OF_STREAM"},
        VerifyCase{"nonzero_padding_read_ahead",
                   {0x30, 0x98, 0x8C, 0x70, 0x01, 0x00, 0x00, 0x00, 0x00},
                   kExitDamagedInput,
                   "byte offset 4: the padding bits after END_OF_STREAM are not zero"},
        VerifyCase{"block_starts_with_string_code", PackCodes({{300, 9}, {256, 9}}),
                   kExitDamagedInput, "byte offset 0: block starts with code 300, not a literal"},
        VerifyCase{"code_above_next_free", PackCodes({{97, 9}, {98, 9}, {261, 9}, {256, 9}}),
                   kExitDamagedInput, "byte offset 2: code 261 is above the next free code 260"},
        VerifyCase{"flush_then_string_code",
                   PackCodes({{97, 9}, {98, 9}, {258, 9}, {259, 9}, {256, 9}}), kExitDamagedInput,
                   "byte offset 3: block starts with code 259, not a literal"},
        VerifyCase{"bump_beyond_15_bits",
                   PackCodes({{97, 9},
                              {257, 9},
                              {257, 10},
                              {257, 11},
                              {257, 12},
                              {257, 13},
                              {257, 14},
                              {257, 15},
                              {256, 16}}),
                   kExitDamagedInput,
                   "byte offset 9: BUMP_CODE at 15 bits widens codes beyond 15 bits"},
        VerifyCase{"dictionary_overrun", DictionaryOverrun(), kExitDamagedInput,
                   "byte offset 36573: code 0 would define code 32768, beyond 32767 "
                   "(FLUSH_CODE missing)"}),
    [](const ::testing::TestParamInfo<VerifyCase>& param) {
      // The case name becomes the test's name suffix, so it may hold only letters, digits and
      // underscores.
      return std::string(param.param.name);
    });

// Blocks of 500 literals, each closed by codec::FLUSH_CODE, all codes 9 bits wide: more than twice
// the reader's 64 KiB read-ahead, so that damage can be placed across its refills.
std::vector<std::pair<uint32_t, int>> LiteralBlocks(size_t codeCount) {
  std::vector<std::pair<uint32_t, int>> codes;
  while (codes.size() + 1 < codeCount) {
    // The codes at indexes 500, 1001, and so on are flushes, so each block is 501 codes long and
    // its literals cycle through 'a' to 'g'.
    codes.push_back({codes.size() % 501 == 500 ? codec::FLUSH_CODE : 'a' + codes.size() % 7, 9});
  }
  // The loop stops one short of codeCount, so with END_OF_STREAM the list holds exactly codeCount
  // codes. For 130000 codes that is 1170000 bits, or 146250 bytes.
  codes.push_back({codec::END_OF_STREAM, 9});
  return codes;
}

TEST(VerifyLargePayload, NamesTheByteOfDamageAroundReadAheadRefills) {
  const std::vector<std::pair<uint32_t, int>> sound = LiteralBlocks(130000);
  const Bytes packed = PackCodes(sound);
  // The cut at 131072 and the damage in block 232 must lie inside the payload, past the second
  // refill.
  ASSERT_GT(packed.size(), size_t{2} << 16);
  struct Case {
    std::string name;
    Bytes payload;
    std::string message;
  };
  std::vector<Case> cases;
  // Cuts just before, at and just after the first 64 KiB refill, a few bytes past it, at the
  // second refill, and one byte short of the end. Each expects the offset to equal the cut.
  for (const size_t cut : {size_t{65535}, size_t{65536}, size_t{65537}, size_t{65543},
                           size_t{131072}, packed.size() - 1}) {
    cases.push_back(
        {"cut at " + std::to_string(cut), Bytes(packed.begin(), packed.begin() + cut),
         "byte offset " + std::to_string(cut) + ": the data ends before END_OF_STREAM"});
  }
  // The third code of a block, where the next free code is 260.
  for (const size_t block : {size_t{116}, size_t{117}, size_t{232}}) {
    std::vector<std::pair<uint32_t, int>> codes = sound;
    // Block 116's third code starts at byte 65382 (58118 × 9 / 8), just before the first refill,
    // and block 117's at byte 65946, just after it. Block 232's starts at byte 130763, just before
    // the second refill.
    const size_t index = block * 501 + 2;
    codes[index].first = 300;
    // Every code is 9 bits wide, so the code at index i starts at byte i × 9 / 8, rounded down.
    cases.push_back({"code 300 as code " + std::to_string(index), PackCodes(codes),
                     "byte offset " + std::to_string(index * 9 / 8) +
                         ": code 300 is above the next free code 260"});
  }
  platform::TempFolder folder;
  const std::string path = folder.Utf8File("payload.lzw");
  // One path serves every case. Each write replaces the previous payload, so no case sees
  // another's bytes.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::WriteFile(path, c.payload);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunVerify(path, out, err), kExitDamagedInput);
    EXPECT_EQ(err.str(), "lzwpack: " + path + ": " + c.message + "\n");
  }
  // The undamaged payload must pass, so the failures above come from the damage and not from size
  // alone.
  testing::WriteFile(path, packed);
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunVerify(path, out, err), kExitSuccess) << err.str();
}

TEST(VerifyMissingInput, IsAnInputError) {
  platform::TempFolder folder;
  const std::string path = folder.Utf8File("missing.lzw");
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunVerify(path, out, err), kExitIoError);
  // The platform's own reason follows "cannot open: ", so only the prefix is checked: rfind from
  // position 0 matches only at the start.
  EXPECT_EQ(err.str().rfind("lzwpack: " + path + ": cannot open: ", 0), 0u) << err.str();
}

}  // namespace
}  // namespace lzwpack
