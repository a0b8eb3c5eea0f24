// Adding resources to a real linker's program: what ListResources reads back, the order Windows'
// lookup needs, determinism, and collisions.
#include "tools/lzwpack/wrap/resource_image.h"

#include <gtest/gtest.h>

#include <string>

#include "tools/lzwpack/wrap/little_endian.h"
#include "tools/lzwpack/wrap/pe_layout.h"
#include "tools/lzwpack/wrap/tests/fixture_program.h"

namespace lzwpack::wrap {
namespace {

constexpr uint16_t kEnglishUs = 0x0409;
constexpr uint16_t kIcon = 3;
constexpr uint16_t kDialog = 5;
constexpr uint16_t kGroupIcon = 14;

// Fills each byte with seed plus seven times its index, wrapping modulo 256 (seed 1 gives 1, 8,
// 15, …), so equal sizes with different seeds still give different contents.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t index = 0; index < size; ++index)
    bytes[index] = static_cast<uint8_t>(seed + index * 7);
  return bytes;
}

// Every payload goes under the named type COMPRESSED; the name is passed as given, so any
// upper-casing is left to AddResources.
ResourceEntry Compressed(const std::u16string& name, const std::vector<uint8_t>& bytes,
                         uint16_t language = kEnglishUs) {
  return {ResourceName::Text(u"COMPRESSED"), ResourceName::Text(name), language, ByteView(bytes)};
}

// Copies a view's bytes so that gtest can compare and print them as a vector.
std::vector<uint8_t> Bytes(ByteView view) {
  return {view.data, view.data + view.size};
}

std::string Key(const ResourceEntry& entry) {
  return DescribeKey(entry);
}

class ResourceImageTest : public ::testing::Test {
 protected:
  // Each test gets a fresh copy of the fixture, so tests that patch it do not affect one another.
  std::vector<uint8_t> fixture = testing::FixtureProgram();
  // Sizes that leave the next datum unaligned, and an empty one.
  std::vector<uint8_t> setup = Pattern(70001, 1);
  std::vector<uint8_t> readme = Pattern(123, 2);
  std::vector<uint8_t> empty;
  std::vector<uint8_t> tables = Pattern(4099, 3);
  // Names are stored in upper case, since Windows looks them up upper-cased; in that form "_X"
  // comes after the letters although '_' sorts before 'b'.
  std::vector<ResourceEntry> added = {Compressed(u"ZIVEDERAVO.EXE", setup),
                                      Compressed(u"_X", readme), Compressed(u"C.DAT", empty),
                                      Compressed(u"b.dat", tables)};
};

TEST_F(ResourceImageTest, TheFixtureHasADialogAndAnIcon) {
  WrapResult<std::vector<ResourceEntry>> listed = ListResources(ByteView(fixture));
  ASSERT_TRUE(listed.Ok()) << listed.Failure().reason;
  std::vector<std::string> keys;
  for (const ResourceEntry& entry : listed.Value()) keys.push_back(Key(entry));
  // The listing is ordered by type, then name; all three of the fixture's resources have numeric
  // types.
  EXPECT_EQ(keys,
            (std::vector<std::string>{"#3/#1 language 0x0409", "#5/INITIALIZER language 0x0409",
                                      "#14/#102 language 0x0409"}));
}

// Wrapping must return the added entries, then the program's own, each with the same bytes it was
// given or had.
TEST_F(ResourceImageTest, KeepsTheProgramsResourcesAndAddsTheNewOnesInLookupOrder) {
  WrapResult<std::vector<ResourceEntry>> own = ListResources(ByteView(fixture));
  ASSERT_TRUE(own.Ok()) << own.Failure().reason;
  WrapResult<std::vector<uint8_t>> wrapped = AddResources(ByteView(fixture), added);
  ASSERT_TRUE(wrapped.Ok()) << wrapped.Failure().reason;
  WrapResult<std::vector<ResourceEntry>> listed = ListResources(ByteView(wrapped.Value()));
  ASSERT_TRUE(listed.Ok()) << listed.Failure().reason;

  const std::vector<ResourceEntry>& entries = listed.Value();
  std::vector<std::string> keys;
  for (const ResourceEntry& entry : entries) keys.push_back(Key(entry));
  // Named types come before numeric ones, and names are compared upper-cased, so "b.dat" is listed
  // as B.DAT, and B, C, Z and then _ follow in that order.
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "COMPRESSED/B.DAT language 0x0409", "COMPRESSED/C.DAT language 0x0409",
                      "COMPRESSED/ZIVEDERAVO.EXE language 0x0409", "COMPRESSED/_X language 0x0409",
                      "#3/#1 language 0x0409", "#5/INITIALIZER language 0x0409",
                      "#14/#102 language 0x0409"}));
  ASSERT_EQ(entries.size(), 7u);
  EXPECT_EQ(Bytes(entries[0].data), tables);
  EXPECT_EQ(Bytes(entries[1].data), empty);
  EXPECT_EQ(Bytes(entries[2].data), setup);
  EXPECT_EQ(Bytes(entries[3].data), readme);
  // The program's own entries follow the four added ones, so own entry i must be at 4 + i, with
  // its code page kept.
  for (size_t index = 0; index < own.Value().size(); ++index) {
    SCOPED_TRACE(Key(own.Value()[index]));
    EXPECT_EQ(Bytes(entries[4 + index].data), Bytes(own.Value()[index].data));
    EXPECT_EQ(entries[4 + index].codePage, own.Value()[index].codePage);
  }
  for (const ResourceEntry& entry : entries) {
    // Each data pointer points into the wrapped image, so subtracting the image's start gives the
    // datum's file offset, which must be a multiple of 8.
    const size_t sectionOffset = static_cast<size_t>(entry.data.data - wrapped.Value().data());
    EXPECT_EQ(sectionOffset % 8, 0u) << Key(entry);
  }
}

TEST_F(ResourceImageTest, TheSameInputsGiveTheSameBytes) {
  WrapResult<std::vector<uint8_t>> first = AddResources(ByteView(fixture), added);
  // Reversing the input must not change the output, so AddResources has to put the entries in its
  // own order.
  std::vector<ResourceEntry> reordered(added.rbegin(), added.rend());
  WrapResult<std::vector<uint8_t>> second = AddResources(ByteView(fixture), reordered);
  ASSERT_TRUE(first.Ok() && second.Ok());
  EXPECT_TRUE(first.Value() == second.Value());
}

TEST_F(ResourceImageTest, AWrappedProgramTakesFurtherResources) {
  // Adding one entry and then the other three must give the same bytes as adding all four at once,
  // so a wrapped program can be read back and extended.
  WrapResult<std::vector<uint8_t>> once = AddResources(ByteView(fixture), {added[0]});
  ASSERT_TRUE(once.Ok()) << once.Failure().reason;
  WrapResult<std::vector<uint8_t>> twice =
      AddResources(ByteView(once.Value()), {added[1], added[2], added[3]});
  WrapResult<std::vector<uint8_t>> atOnce = AddResources(ByteView(fixture), added);
  ASSERT_TRUE(twice.Ok() && atOnce.Ok());
  EXPECT_TRUE(twice.Value() == atOnce.Value());
}

// The linker leaves the resource section's raw size unaligned in some programs (the file is
// padded all the same); the result is the one the aligned size gives.
TEST_F(ResourceImageTest, TakesAnUnalignedRawSizeOfTheResourceSection) {
  WrapResult<PeLayout> layout = ReadPeLayout(ByteView(fixture));
  ASSERT_TRUE(layout.Ok());
  const SectionHeader& resources = layout.Value().sections[layout.Value().resourceSection];
  // The patched raw size has to be truly unaligned, or the test would compare two identical
  // inputs.
  ASSERT_NE(resources.virtualSize % layout.Value().fileAlignment, 0u);
  std::vector<uint8_t> unaligned = fixture;
  // Offset 16 in a PE section header is SizeOfRawData; it is set to the unaligned virtual size.
  Write32(&unaligned[resources.headerOffset + 16], resources.virtualSize);

  WrapResult<std::vector<uint8_t>> fromAligned = AddResources(ByteView(fixture), added);
  WrapResult<std::vector<uint8_t>> fromUnaligned = AddResources(ByteView(unaligned), added);
  ASSERT_TRUE(fromUnaligned.Ok()) << fromUnaligned.Failure().reason;
  EXPECT_TRUE(fromAligned.Value() == fromUnaligned.Value());
}

// A program linked without base relocations ends with its resource section.
TEST_F(ResourceImageTest, GrowsAResourceSectionThatEndsTheImage) {
  WrapResult<PeLayout> layout = ReadPeLayout(ByteView(fixture));
  // The relocation section must exist, since the test removes it to leave the resource section
  // last.
  ASSERT_TRUE(layout.Ok() && layout.Value().relocationSection);
  const PeLayout& pe = layout.Value();
  std::vector<uint8_t> withoutRelocations = fixture;
  // Truncating at the relocation section's raw data drops that section and everything after it.
  withoutRelocations.resize(pe.sections[*pe.relocationSection].pointerToRawData);
  // NumberOfSections is 2 bytes into the 20-byte COFF file header, which ends where the optional
  // header begins, so it sits 18 bytes before the optional header.
  const size_t sectionCount = pe.optionalHeaderOffset - 18;
  Write16(&withoutRelocations[sectionCount], static_cast<uint16_t>(pe.sections.size() - 1));
  // Clearing the base-relocation directory's address and size stops it from pointing at the
  // removed section.
  Write32(&withoutRelocations[pe.DirectoryOffset(kBaseRelocationDirectory)], 0);
  Write32(&withoutRelocations[pe.DirectoryOffset(kBaseRelocationDirectory) + 4], 0);

  WrapResult<std::vector<uint8_t>> wrapped = AddResources(ByteView(withoutRelocations), added);
  ASSERT_TRUE(wrapped.Ok()) << wrapped.Failure().reason;
  WrapResult<PeLayout> wrappedLayout = ReadPeLayout(ByteView(wrapped.Value()));
  ASSERT_TRUE(wrappedLayout.Ok()) << wrappedLayout.Failure().reason;
  const SectionHeader& resources = wrappedLayout.Value().sections.back();
  // The grown resource section must end exactly at the end of the file.
  EXPECT_EQ(wrapped.Value().size(), resources.pointerToRawData + resources.sizeOfRawData);
  // SizeOfImage must be the resource section's end rounded up to the section alignment; with
  // address 0x5000, size 0x1234 and alignment 0x1000 that is 0x6234, rounded up to 0x7000.
  EXPECT_EQ(Read32(&wrapped.Value()[pe.SizeOfImageOffset()]),
            (resources.virtualAddress + resources.virtualSize + pe.sectionAlignment - 1) /
                pe.sectionAlignment * pe.sectionAlignment);
  WrapResult<std::vector<ResourceEntry>> listed = ListResources(ByteView(wrapped.Value()));
  ASSERT_TRUE(listed.Ok()) << listed.Failure().reason;
  // The three resources of the fixture plus the four added ones.
  EXPECT_EQ(listed.Value().size(), 7u);
}

struct AddedEntriesCase {
  const char* name;
  std::vector<ResourceEntry> added;
  WrapError error;
  // When reason is empty, error is not checked.
  const char* reason;  // empty when the entries are accepted
};

class AddedEntriesTest : public ::testing::TestWithParam<AddedEntriesCase> {};

const std::vector<uint8_t> kSomeBytes = Pattern(16, 9);

TEST_P(AddedEntriesTest, RefusesCollisionsAndNamesThatCannotBeStored) {
  const std::vector<uint8_t> fixture = testing::FixtureProgram();
  WrapResult<std::vector<uint8_t>> wrapped = AddResources(ByteView(fixture), GetParam().added);
  // An empty reason marks a case that must succeed, so the failure's error and reason are not
  // compared.
  if (std::string(GetParam().reason).empty()) {
    EXPECT_TRUE(wrapped.Ok()) << wrapped.Failure().reason;
    return;
  }
  ASSERT_FALSE(wrapped.Ok());
  EXPECT_EQ(wrapped.Failure().error, GetParam().error);
  EXPECT_EQ(wrapped.Failure().reason, GetParam().reason);
}

// Collisions are found with names and type names compared regardless of case, both among the added
// entries and against the program's own, while a different language makes a different resource
// even for a name or ID that is already used; the reported key is the upper-cased form.
INSTANTIATE_TEST_SUITE_P(
    AddedEntries, AddedEntriesTest,
    ::testing::Values(
        AddedEntriesCase{
            "SameNameInOtherCase",
            {Compressed(u"ZIVEDERAVO.EXE", kSomeBytes), Compressed(u"ZivEderavo.exe", kSomeBytes)},
            WrapError::kCollision,
            "COMPRESSED/ZIVEDERAVO.EXE language 0x0409 is added twice"},
        AddedEntriesCase{"TheProgramsDialog",
                         {{ResourceName::Id(kDialog), ResourceName::Text(u"initializer"),
                           kEnglishUs, ByteView(kSomeBytes)}},
                         WrapError::kCollision,
                         "#5/INITIALIZER language 0x0409 is already in the program"},
        AddedEntriesCase{"TheProgramsIconGroup",
                         {{ResourceName::Id(kGroupIcon), ResourceName::Id(102), kEnglishUs,
                           ByteView(kSomeBytes)}},
                         WrapError::kCollision,
                         "#14/#102 language 0x0409 is already in the program"},
        AddedEntriesCase{"TypeNamesCompareWithoutCase",
                         {Compressed(u"A", kSomeBytes),
                          {ResourceName::Text(u"compressed"), ResourceName::Text(u"a"), kEnglishUs,
                           ByteView(kSomeBytes)}},
                         WrapError::kCollision,
                         "COMPRESSED/A language 0x0409 is added twice"},
        AddedEntriesCase{"NameOutsideAscii",
                         {Compressed(u"CAF\u00C9.TXT", kSomeBytes)},
                         WrapError::kInvalidResource,
                         "the resource name COMPRESSED/CAF\\u00C9.TXT language 0x0409 has "
                         "characters other than printable ASCII"},
        AddedEntriesCase{
            "OtherLanguageIsAnotherResource",
            {Compressed(u"A", kSomeBytes),
             Compressed(u"A", kSomeBytes, 0x0407),
             {ResourceName::Id(kIcon), ResourceName::Id(1), 0x0407, ByteView(kSomeBytes)}},
            WrapError::kCollision,
            ""}),
    [](const ::testing::TestParamInfo<AddedEntriesCase>& testCase) { return testCase.param.name; });

}  // namespace
}  // namespace lzwpack::wrap
