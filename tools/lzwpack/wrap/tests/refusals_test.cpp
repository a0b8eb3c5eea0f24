// Programs that cannot take resources in place, each made from the real fixture by one change,
// and the reason each is refused with.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>

#include "tools/lzwpack/wrap/little_endian.h"
#include "tools/lzwpack/wrap/pe_layout.h"
#include "tools/lzwpack/wrap/resource_image.h"
#include "tools/lzwpack/wrap/tests/fixture_program.h"

namespace lzwpack::wrap {
namespace {

// Where the changes go, found in the sound fixture.
struct Landmarks {
  // The COFF header is 20 bytes long, so it starts 20 bytes before the optional header.
  size_t coffHeader;
  size_t optionalHeader;
  size_t sectionTable;
  size_t resourceTree;       // file offset of the root directory
  size_t firstDataEntry;     // file offset of the first language's data entry
  uint32_t firstSectionRva;  // of the first section (code)
};

// Landmarks are found in the undamaged fixture, before any damage is done.
Landmarks Find(const std::vector<uint8_t>& image) {
  WrapResult<PeLayout> layout = ReadPeLayout(ByteView(image));
  EXPECT_TRUE(layout.Ok());
  const PeLayout& pe = layout.Value();
  const SectionHeader& resources = pe.sections[pe.resourceSection];
  const size_t tree = resources.pointerToRawData;
  // Follows the first entry of the table at file offset table: the entry starts at table + 16 and
  // its target is at + 20. The high bit is masked off, leaving an offset from the tree. Three hops
  // go root, type's name table, first language table, then first data entry.
  auto child = [&](size_t table) {
    return tree + (Read32(image.data() + table + 20) & 0x7FFFFFFF);
  };
  return {pe.optionalHeaderOffset - 20, pe.optionalHeaderOffset,
          pe.sections[0].headerOffset,  tree,
          child(child(child(tree))),    pe.sections[0].virtualAddress};
}

struct RefusalCase {
  const char* name;
  // Makes one change to a copy of the fixture, using the landmarks found before the change.
  std::function<void(std::vector<uint8_t>&, const Landmarks&)> damage;
  WrapError error;
  // A part the failure's reason must contain.
  const char* reasonPart;
};

class RefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// Each case is checked through both ListResources and AddResources, and both must give the same
// error and reason part.
TEST_P(RefusalTest, RefusesWithItsReason) {
  std::vector<uint8_t> image = testing::FixtureProgram();
  const Landmarks landmarks = Find(image);
  GetParam().damage(image, landmarks);
  // Any small payload will do; the case is refused before the payload matters.
  const std::vector<uint8_t> someBytes(10, 0x5A);
  const ResourceEntry added{ResourceName::Text(u"COMPRESSED"), ResourceName::Text(u"X"), 0x0409,
                            ByteView(someBytes)};
  for (const bool listing : {true, false}) {
    SCOPED_TRACE(listing ? "ListResources" : "AddResources");
    bool refused = false;
    WrapFailure failure{};
    if (listing) {
      WrapResult<std::vector<ResourceEntry>> listed = ListResources(ByteView(image));
      refused = !listed.Ok();
      if (refused) failure = listed.Failure();
    } else {
      WrapResult<std::vector<uint8_t>> wrapped = AddResources(ByteView(image), {added});
      refused = !wrapped.Ok();
      if (refused) failure = wrapped.Failure();
    }
    ASSERT_TRUE(refused);
    EXPECT_EQ(failure.error, GetParam().error) << failure.reason;
    EXPECT_NE(failure.reason.find(GetParam().reasonPart), std::string::npos) << failure.reason;
  }
}

// Truncates to size bytes.
void Cut(std::vector<uint8_t>& image, size_t size) {
  image.resize(size);
}

// The last lambda uses each case's name as its test name.
INSTANTIATE_TEST_SUITE_P(
    DamagedOrOddPrograms, RefusalTest,
    ::testing::Values(
        RefusalCase{"Empty", [](auto& image, auto&) { Cut(image, 0); }, WrapError::kNotPeFile,
                    "\"MZ\""},
        RefusalCase{"NotMz", [](auto& image, auto&) { image[0] = 'Z'; }, WrapError::kNotPeFile,
                    "\"MZ\""},
        RefusalCase{"CutInDosHeader", [](auto& image, auto&) { Cut(image, 0x3C); },
                    WrapError::kTruncated, "DOS header"},
        RefusalCase{"NoPeSignature",
                    [](auto& image, const Landmarks& at) { image[at.coffHeader - 4] = 'N'; },
                    WrapError::kNotPeFile, "PE signature"},
        RefusalCase{"PeHeaderNotAligned",
                    [](auto& image, auto&) { Write32(&image[0x3C], Read32(&image[0x3C]) + 2); },
                    WrapError::kInconsistentHeaders, "not 4-byte aligned"},
        RefusalCase{"CutInCoffHeader",
                    [](auto& image, const Landmarks& at) { Cut(image, at.coffHeader + 10); },
                    WrapError::kTruncated, "COFF header"},
        RefusalCase{"CutInSectionTable",
                    [](auto& image, const Landmarks& at) { Cut(image, at.sectionTable + 50); },
                    WrapError::kTruncated, "section table"},
        RefusalCase{"CutInSectionData", [](auto& image, auto&) { Cut(image, image.size() - 700); },
                    WrapError::kTruncated, "ends inside section"},
        RefusalCase{
            "Amd64Machine",
            [](auto& image, const Landmarks& at) { Write16(&image[at.coffHeader], 0x8664); },
            WrapError::kUnsupportedImage, "machine 0x8664"},
        RefusalCase{
            "Pe32Plus",
            [](auto& image, const Landmarks& at) { Write16(&image[at.optionalHeader], 0x20B); },
            WrapError::kUnsupportedImage, "PE32+"},
        RefusalCase{"CertificateTable",
                    [](auto& image, const Landmarks& at) {
                      // In the PE32 optional header the data directories start at byte 96, each 8
                      // bytes long; entry 4 is the certificate table. It is pointed at the end of
                      // the file with size 0x400.
                      Write32(&image[at.optionalHeader + 96 + 8 * 4],
                              static_cast<uint32_t>(image.size()));
                      Write32(&image[at.optionalHeader + 96 + 8 * 4 + 4], 0x400);
                    },
                    WrapError::kSigned, "sign the result"},
        RefusalCase{"Overlay", [](auto& image, auto&) { image.resize(image.size() + 13, 0xAA); },
                    WrapError::kOverlay, "13 bytes after its last section"},
        RefusalCase{"SectionDataReachesIntoTheResources",
                    [](auto& image, auto&) {
                      // The layout is read from the image as it is before this change.
                      const PeLayout pe = ReadPeLayout(ByteView(image)).Value();
                      const SectionHeader& resources = pe.sections[pe.resourceSection];
                      const SectionHeader& before = pe.sections[pe.resourceSection - 1];
                      // Byte 16 of a section header is its raw size. The section before the
                      // resources is made to run one file alignment past the start of the resource
                      // section's raw data. Example: before at 0x600, resources at 0x1000,
                      // alignment 0x200 gives 0xC00, ending at 0x1200.
                      Write32(
                          &image[before.headerOffset + 16],
                          resources.pointerToRawData - before.pointerToRawData + pe.fileAlignment);
                    },
                    WrapError::kInconsistentHeaders, "overlaps the resource section's"},
        RefusalCase{"ResourceDataInTheHeaders",
                    [](auto& image, auto&) {
                      const PeLayout pe = ReadPeLayout(ByteView(image)).Value();
                      const SectionHeader& resources = pe.sections[pe.resourceSection];
                      // Byte 20 of a section header is its raw-data pointer; it is moved to one
                      // file alignment, which the case expects to lie inside the headers.
                      Write32(&image[resources.headerOffset + 20], pe.fileAlignment);
                    },
                    WrapError::kInconsistentHeaders, "overlaps the program's headers"},
        RefusalCase{"ResourcesInTheFirstSection",
                    [](auto& image, const Landmarks& at) {
                      // Data directory entry 2 is the resources; giving it the first section's RVA
                      // makes the first section the resource section.
                      Write32(&image[at.optionalHeader + 96 + 8 * 2], at.firstSectionRva);
                    },
                    WrapError::kResourceSectionNotLast, "not the program's last section"},
        RefusalCase{"NoResources",
                    [](auto& image, const Landmarks& at) {
                      // An RVA of zero in the resource entry means the program has no resources.
                      Write32(&image[at.optionalHeader + 96 + 8 * 2], 0);
                    },
                    WrapError::kNoResourceSection, "no resources"},
        RefusalCase{"TreeLoopsToTheRoot",
                    [](auto& image, const Landmarks& at) {
                      // The root's first entry is at tree + 16, with its target at + 4; the high
                      // bit with offset 0 points it back at the root, which the reader has already
                      // visited.
                      Write32(&image[at.resourceTree + 16 + 4], 0x80000000);
                    },
                    WrapError::kBadResourceTree, "loop"},
        RefusalCase{
            "TreeCountsTooManyEntries",
            [](auto& image, const Landmarks& at) { Write16(&image[at.resourceTree + 14], 0xFFFF); },
            WrapError::kBadResourceTree, "outside its section"},
        RefusalCase{"DataOutsideTheSection",
                    [](auto& image, const Landmarks& at) {
                      // The first data entry's RVA is set to the first section's, below the
                      // resource section's address.
                      Write32(&image[at.firstDataEntry], at.firstSectionRva);
                    },
                    WrapError::kBadResourceTree, "data outside its section"},
        RefusalCase{"DataRunsPastTheSection",
                    [](auto& image, const Landmarks& at) {
                      // A size of 0x100000 runs past the resource section's bytes.
                      Write32(&image[at.firstDataEntry + 4], 0x100000);
                    },
                    WrapError::kBadResourceTree, "data outside its section"},
        RefusalCase{"DataAtTheTypeLevel",
                    [](auto& image, const Landmarks& at) {
                      // The root's first entry points straight at a data entry, with no high bit.
                      Write32(&image[at.resourceTree + 16 + 4],
                              static_cast<uint32_t>(at.firstDataEntry - at.resourceTree));
                    },
                    WrapError::kBadResourceTree, "data above the language level"}),
    [](const ::testing::TestParamInfo<RefusalCase>& testCase) { return testCase.param.name; });

// Random damage to the headers and the resource tree: every program is refused or read within
// its bytes (the sanitizer build checks every access), and whatever is accepted gives a program
// that reads back with the added resource.
TEST(RandomDamageTest, IsRefusedOrGivesAProgramThatReadsBack) {
  const std::vector<uint8_t> fixture = testing::FixtureProgram();
  const Landmarks at = Find(fixture);
  const std::vector<uint8_t> someBytes(33, 0x5A);
  const ResourceEntry added{ResourceName::Text(u"COMPRESSED"), ResourceName::Text(u"X"), 0x0409,
                            ByteView(someBytes)};
  // A fixed seed, so a failing round can be found again by its number.
  std::mt19937 random(8);
  int accepted = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> image = fixture;
    // Each round makes 1 to 4 byte changes, each either in the first 0x400 bytes or in the first
    // 0x200 bytes of the tree, with even odds.
    for (int change = 1 + random() % 4; change > 0; --change) {
      const size_t offset = random() % 2 ? random() % 0x400 : at.resourceTree + random() % 0x200;
      // About one change in three writes 0xFF, which sets high bits and maximum counts.
      image[offset] = random() % 3 ? static_cast<uint8_t>(random()) : 0xFF;
    }
    // About one round in ten also cuts the file to a random shorter length.
    if (random() % 10 == 0) image.resize(random() % image.size());
    WrapResult<std::vector<uint8_t>> wrapped = AddResources(ByteView(image), {added});
    // A refusal is an acceptable outcome; only accepted programs are checked further.
    if (!wrapped.Ok()) continue;
    ++accepted;
    // Every accepted result must read back with no failure and contain the added resource with its
    // exact bytes.
    WrapResult<std::vector<ResourceEntry>> listed = ListResources(ByteView(wrapped.Value()));
    ASSERT_TRUE(listed.Ok()) << "round " << round << ": " << listed.Failure().reason;
    const auto found =
        std::find_if(listed.Value().begin(), listed.Value().end(), [](const ResourceEntry& entry) {
          return entry.type.text == u"COMPRESSED" && entry.name.text == u"X";
        });
    ASSERT_NE(found, listed.Value().end()) << "round " << round;
    EXPECT_EQ(std::vector<uint8_t>(found->data.data, found->data.data + found->data.size),
              someBytes);
  }
  // If every round were refused, the check after acceptance would never have run.
  EXPECT_GT(accepted, 0) << "no damage left a usable program: the damage is too coarse";
}

}  // namespace
}  // namespace lzwpack::wrap
