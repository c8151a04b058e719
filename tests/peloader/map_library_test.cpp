#include "peloader/map_library.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "peloader/skin_call.hpp"
#include "support/peloader_process_maps.hpp"
#include "test_images.hpp"

namespace jhc {
namespace {

using test::BlockedRange;
using test::BuildStandardImage;
using test::EntryLog;
using test::Peek;
using test::PeImageBuilder;
using test::Poke;
using test::ProbeHost;
using test::RawOffset;
using test::StandardImage;
using test::TestBase;

std::int64_t Call(const MappedModule& m, const char* name, std::initializer_list<std::int64_t> args = {}) {
  const SkinCallResult r = SkinCall(m.get(), name, args);
  EXPECT_EQ(r.outcome, SkinCallOutcome::Called) << name;
  return r.value;
}

template <typename T>
T ReadExport(const MappedModule& m, const char* name) {
  const auto at = FindExport(*m, name);
  EXPECT_TRUE(at.has_value()) << name;
  return at ? Peek<T>(static_cast<const std::uint8_t*>(*at)) : T{};
}

TEST(MapLibrary, MapsAtThePreferredBaseRunsTheEntryPointAndUnmapsCleanly) {
  const StandardImage img = BuildStandardImage(TestBase(1));
  ASSERT_TRUE(test::RangeIsFree(img.preferredBase, img.sizeOfImage));
  EntryLog::Reset();
  {
    MapResult r = MapLibrary(img.bytes, ProbeHost());
    ASSERT_EQ(r.failure, MapFailure::None) << MapFailureText(r.failure);
    EXPECT_EQ(reinterpret_cast<std::uint64_t>(r.module->base), img.preferredBase);
    ASSERT_EQ(EntryLog::calls.size(), 1u);
    EXPECT_EQ(EntryLog::calls[0], std::make_pair(static_cast<void*>(r.module->base), 1u));
    EXPECT_TRUE(r.module->initialised);
    ASSERT_EQ(r.module->dependencies.size(), 1u);
    EXPECT_EQ(r.module->dependencies[0], &ProbeHost());

    EXPECT_EQ(Call(r.module, "ReturnsSeven"), 7);
    EXPECT_EQ(static_cast<std::int32_t>(Call(r.module, "ReadsThroughAbsolute")), StandardImage::kAnswer);
    // At its own base nothing is relocated: the 32-bit word is as built.
    EXPECT_EQ(ReadExport<std::uint32_t>(r.module, "HighLowWord"),
              static_cast<std::uint32_t>(img.preferredBase + img.dataRva));
    EXPECT_FALSE(test::RangeIsFree(img.preferredBase, img.sizeOfImage));
  }
  ASSERT_EQ(EntryLog::calls.size(), 2u);
  EXPECT_EQ(EntryLog::calls[1].second, 0u);  // process detach
  EXPECT_TRUE(test::RangeIsFree(img.preferredBase, img.sizeOfImage));
}

TEST(MapLibrary, AnImageMovedFromItsBaseWorksThroughBothRelocationTypes) {
  const StandardImage img = BuildStandardImage(TestBase(2));
  BlockedRange blocker(img.preferredBase, 0x1000);
  EntryLog::Reset();
  MapResult r = MapLibrary(img.bytes, ProbeHost());
  ASSERT_EQ(r.failure, MapFailure::None) << MapFailureText(r.failure);
  const auto actual = reinterpret_cast<std::uint64_t>(r.module->base);
  ASSERT_NE(actual, img.preferredBase);

  // Type 10 moved the 64-bit address in the code; type 3 the 32-bit word.
  EXPECT_EQ(static_cast<std::int32_t>(Call(r.module, "ReadsThroughAbsolute")), StandardImage::kAnswer);
  EXPECT_EQ(ReadExport<std::uint32_t>(r.module, "HighLowWord"), static_cast<std::uint32_t>(actual + img.dataRva));
  // The copied headers carry the actual base.
  EXPECT_EQ(Peek<std::uint64_t>(r.module->base + PeImageBuilder::kImageBaseField), actual);
  EXPECT_EQ(r.module->preferredBase, img.preferredBase);
}

TEST(MapLibrary, ImportsByNameAndByOrdinalReachTheHost) {
  const StandardImage img = BuildStandardImage(TestBase(3));
  MapResult r = MapLibrary(img.bytes, ProbeHost());
  ASSERT_EQ(r.failure, MapFailure::None) << MapFailureText(r.failure);
  EXPECT_EQ(Call(r.module, "CallsHostByName", {40, 2}), 42);
  EXPECT_EQ(Call(r.module, "CallsHostByOrdinal", {4}), 41);
}

TEST(MapLibrary, SectionsGetTheProtectionsOfTheirCharacteristics) {
  const StandardImage img = BuildStandardImage(TestBase(4));
  MapResult r = MapLibrary(img.bytes, ProbeHost());
  ASSERT_EQ(r.failure, MapFailure::None) << MapFailureText(r.failure);
  const std::uint64_t base = reinterpret_cast<std::uint64_t>(r.module->base);
  const std::uint32_t relocRva =
      Peek<std::uint32_t>(img.bytes.data() + PeImageBuilder::SectionHeader(img.bytes, ".reloc") + 12);
  struct Case {
    const char* what;
    std::uint64_t rva;
    const char* permissions;
  } cases[] = {
      {"headers", 0, "r--p"},
      {"import tables", PeImageBuilder::kImportRva, "rw-p"},
      {"export tables", PeImageBuilder::kExportRva, "r--p"},
      {"code", img.codeRva, "r-xp"},
      {"read-only data", img.readOnlyRva, "r--p"},
      {"data", img.dataRva, "rw-p"},
      {"bss, first page", img.bssRva, "rw-p"},
      {"bss, last page", img.bssRva + StandardImage::kBssSize - 1, "rw-p"},
      {"discarded relocations", relocRva, "---p"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(test::PermissionsAt(base + c.rva).value_or("unmapped"), c.permissions) << c.what;
  }
  // The bss spans more than the section alignment and is zero to its end.
  const std::uint8_t* bss = r.module->base + img.bssRva;
  EXPECT_EQ(std::count(bss, bss + StandardImage::kBssSize, 0), StandardImage::kBssSize);
}

void ExpectNoNewMappings(const std::vector<test::ProcessMapping>& before) {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  // The sanitizers map shadow and allocator memory as they go, so comparing the
  // whole process only holds without them; the preferred-base checks hold always.
  EXPECT_EQ(test::NewAnonymousMappings(before, test::ProcessMappings()).size(), 0u);
#endif
}

using Mutation = std::function<void(std::vector<std::uint8_t>&)>;

struct RefusalCase {
  const char* what;
  Mutation mutate;
  MapFailure expected;
  bool moved = false;  // the preferred base is taken, so relocations are applied
};

std::size_t Header(const std::vector<std::uint8_t>& b, const char* section) {
  return PeImageBuilder::SectionHeader(b, section);
}

std::vector<RefusalCase> RefusalCases() {
  using B = PeImageBuilder;
  auto resize = [](std::size_t n) { return [n](std::vector<std::uint8_t>& b) { b.resize(n); }; };
  auto poke32 = [](std::size_t at, std::uint32_t v) { return [=](std::vector<std::uint8_t>& b) { Poke(b, at, v); }; };
  auto poke16 = [](std::size_t at, std::uint16_t v) { return [=](std::vector<std::uint8_t>& b) { Poke(b, at, v); }; };
  auto idata = [](std::size_t offset, auto value) {
    return [=](std::vector<std::uint8_t>& b) { Poke(b, RawOffset(b, ".idata") + offset, value); };
  };
  auto reloc = [](std::size_t offset, std::uint32_t value) {
    return [=](std::vector<std::uint8_t>& b) { Poke(b, RawOffset(b, ".reloc") + offset, value); };
  };
  auto sectionField = [](const char* section, std::size_t field, std::uint32_t value) {
    return [=](std::vector<std::uint8_t>& b) { Poke(b, Header(b, section) + field, value); };
  };
  return {
      {"empty", resize(0), MapFailure::NotAnImage},
      {"cut inside the DOS header", resize(0x30), MapFailure::NotAnImage},
      {"cut inside the file header", resize(B::kFileHeader + 10), MapFailure::CorruptHeaders},
      {"cut inside the optional header", resize(B::kOptionalHeader + 100), MapFailure::CorruptHeaders},
      {"cut inside the headers", resize(B::kSizeOfHeaders - 8), MapFailure::CorruptHeaders},
      {"cut inside section data", [](auto& b) { b.resize(b.size() - 0x100); }, MapFailure::BadSection},
      {"no MZ", poke16(0, 0x4D5A), MapFailure::NotAnImage},
      {"NT headers past the end", poke32(0x3C, 0xFFFFFFF0), MapFailure::NotAnImage},
      {"no PE signature", poke32(B::kNtOffset, 0x00004551), MapFailure::NotAnImage},
      {"a 32-bit machine", poke16(B::kFileHeader, 0x014C), MapFailure::UnsupportedMachine},
      {"a PE32 optional header", poke16(B::kOptionalHeader, 0x10B), MapFailure::UnsupportedMachine},
      {"optional header too short", poke16(B::kFileHeader + 16, 100), MapFailure::CorruptHeaders},
      {"optional header past the end", poke16(B::kFileHeader + 16, 0xFFF0), MapFailure::CorruptHeaders},
      {"seventeen directories", poke32(B::kDirectoryCountField, 17), MapFailure::CorruptHeaders},
      {"section alignment below a page", poke32(B::kSectionAlignmentField, 0x200), MapFailure::CorruptHeaders},
      {"section alignment not a power of two", poke32(B::kSectionAlignmentField, 0x3000), MapFailure::CorruptHeaders},
      {"image size zero", poke32(B::kSizeOfImageField, 0), MapFailure::CorruptHeaders},
      {"image size of 4 GiB", poke32(B::kSizeOfImageField, 0xFFFFF000), MapFailure::CorruptHeaders},
      {"headers larger than the file", poke32(B::kSizeOfHeadersField, 0x100000), MapFailure::CorruptHeaders},
      {"section table past the headers", poke16(B::kFileHeader + 2, 60), MapFailure::CorruptHeaders},
      {"preferred base not on a page", [](auto& b) { Poke<std::uint64_t>(b, B::kImageBaseField, TestBase(5) + 0x10); },
       MapFailure::CorruptHeaders},
      {"section past the image", sectionField(".data", 12, 0x7FFF0000), MapFailure::BadSection},
      {"sections overlapping",
       [](auto& b) { Poke(b, Header(b, ".data") + 12, Peek<std::uint32_t>(b.data() + Header(b, ".text") + 12)); },
       MapFailure::BadSection},
      {"section inside the headers", sectionField(".idata", 12, 0), MapFailure::BadSection},
      {"section off its alignment",
       [](auto& b) {
         Poke(b, Header(b, ".data") + 12, Peek<std::uint32_t>(b.data() + Header(b, ".data") + 12) + 0x10);
       },
       MapFailure::BadSection},
      {"section larger than the image", sectionField(".bss", 8, 0x10000000), MapFailure::BadSection},
      {"raw data past the file", sectionField(".data", 20, 0xFFFFFF00), MapFailure::BadSection},
      {"writable code", sectionField(".text", 36, test::pe_characteristics::kCode | test::pe_characteristics::kWrite),
       MapFailure::WritableExecutable},
      {"executable data",
       sectionField(".data", 36, test::pe_characteristics::kData | test::pe_characteristics::kExecute),
       MapFailure::WritableExecutable},
      {"entry point in data",
       [](auto& b) { Poke(b, B::kEntryPointField, Peek<std::uint32_t>(b.data() + Header(b, ".data") + 12)); },
       MapFailure::BadEntryPoint},
      {"entry point past the image", poke32(B::kEntryPointField, 0x7FFFFFF0), MapFailure::BadEntryPoint},
      {"relocation block of size zero", reloc(4, 0), MapFailure::BadRelocations, true},
      {"relocation block shorter than its header", reloc(4, 4), MapFailure::BadRelocations, true},
      {"relocation block past its directory", reloc(4, 0x1000), MapFailure::BadRelocations, true},
      {"relocation target past the image", reloc(0, 0x7FFFF000), MapFailure::BadRelocations, true},
      {"relocation directory past the image", poke32(B::DirectoryField(5), 0xFFFFFF00), MapFailure::BadRelocations,
       true},
      {"relocations stripped",
       [](auto& b) {
         Poke<std::uint32_t>(b, B::DirectoryField(5) + 4, 0);
         Poke<std::uint16_t>(b, B::kFileHeader + 18, 0x2023);
       },
       MapFailure::NotRelocatable, true},
      {"import from another library", idata(StandardImage::kImportNameOffset, std::uint32_t{0x6C6C7563}),
       MapFailure::UnknownLibrary},
      {"import by a name the host lacks", idata(StandardImage::kFirstImportName + 8, std::uint8_t{'x'}),
       MapFailure::MissingImport},
      {"import by an ordinal the host lacks", idata(StandardImage::kLookupOffset + 16, 0x8000000000000008ull),
       MapFailure::MissingImport},
      {"import name past the image", idata(StandardImage::kLookupOffset, std::uint64_t{0x7FFFFF00}),
       MapFailure::BadImports},
      {"import name with high bits", idata(StandardImage::kLookupOffset, std::uint64_t{0x100001000}),
       MapFailure::BadImports},
      {"import lookup table past the image", idata(0, std::uint32_t{0xFFFFFFF0}), MapFailure::BadImports},
      {"import address table past the image", idata(16, std::uint32_t{0xFFFFFFF0}), MapFailure::BadImports},
      {"no import address table", idata(16, std::uint32_t{0}), MapFailure::BadImports},
      {"library name past the image", idata(12, std::uint32_t{0xFFFFFFF0}), MapFailure::BadImports},
      {"import directory past the image", poke32(B::DirectoryField(1), 0xFFFFFF00), MapFailure::BadImports},
  };
}

TEST(MapLibrary, RefusesDamagedImagesWithoutRunningThemAndLeavesNothingReserved) {
  unsigned n = 10;
  for (const RefusalCase& c : RefusalCases()) {
    SCOPED_TRACE(c.what);
    StandardImage img = BuildStandardImage(TestBase(++n));
    c.mutate(img.bytes);
    std::optional<BlockedRange> blocker;
    if (c.moved) blocker.emplace(img.preferredBase, 0x1000);
    EntryLog::Reset();
    const auto before = test::ProcessMappings();
    MapResult r = MapLibrary(img.bytes, ProbeHost());
    EXPECT_EQ(r.failure, c.expected) << MapFailureText(r.failure);
    EXPECT_EQ(r.module, nullptr);
    EXPECT_TRUE(EntryLog::calls.empty());
    if (!c.moved) {
      EXPECT_TRUE(test::RangeIsFree(img.preferredBase, img.sizeOfImage));
    }
    ExpectNoNewMappings(before);
  }
}

TEST(MapLibrary, AnEntryPointThatRefusesLeavesNothingMapped) {
  const StandardImage img = BuildStandardImage(TestBase(6));
  EntryLog::Reset(0);
  const auto before = test::ProcessMappings();
  MapResult r = MapLibrary(img.bytes, ProbeHost());
  EXPECT_EQ(r.failure, MapFailure::EntryPointRefused);
  EXPECT_EQ(r.module, nullptr);
  // Attached once and, as it never accepted, never detached.
  ASSERT_EQ(EntryLog::calls.size(), 1u);
  EXPECT_EQ(EntryLog::calls[0].second, 1u);
  EXPECT_TRUE(test::RangeIsFree(img.preferredBase, img.sizeOfImage));
  ExpectNoNewMappings(before);
}

TEST(MapLibrary, SkippingTheEntryPointMapsWithoutRunningIt) {
  const StandardImage img = BuildStandardImage(TestBase(7));
  EntryLog::Reset();
  {
    MapResult r = MapLibrary(img.bytes, ProbeHost(), EntryPointCall::Skip);
    ASSERT_EQ(r.failure, MapFailure::None);
    EXPECT_FALSE(r.module->initialised);
    EXPECT_EQ(Call(r.module, "ReturnsSeven"), 7);
  }
  EXPECT_TRUE(EntryLog::calls.empty());
}

}  // namespace
}  // namespace jhc
