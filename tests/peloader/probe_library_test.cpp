// The loader on a DLL that mingw-w64 built from C (images/probe_library.c).
#include <gtest/gtest.h>

#include <cstring>

#include "peloader/skin_call.hpp"
#include "support/peloader_process_maps.hpp"
#include "test_images.hpp"

#if JHC_PROBE_LIBRARY_BUILT
namespace jhc::test {
std::span<const std::uint8_t> ProbeLibraryImage();
}
#endif

namespace jhc {
namespace {

#if JHC_PROBE_LIBRARY_BUILT

std::uint64_t PreferredBase(std::span<const std::uint8_t> image) {
  const auto nt = test::Peek<std::uint32_t>(image.data() + 0x3C);
  return test::Peek<std::uint64_t>(image.data() + nt + 4 + 20 + 24);
}

std::int64_t Call(const MappedModule& m, const char* name, std::initializer_list<std::int64_t> args = {}) {
  const SkinCallResult r = SkinCall(m.get(), name, args);
  EXPECT_EQ(r.outcome, SkinCallOutcome::Called) << name;
  return r.value;
}

void ExpectProbeWorks(const MappedModule& m) {
  EXPECT_EQ(Call(m, "ProbeAdd", {2, 3}), 5);  // imported by name
  EXPECT_EQ(Call(m, "ProbeAsk", {4}), 41);    // imported by ordinal only
  EXPECT_EQ(Call(m, "ProbeWeighted", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}), 1240);
  EXPECT_EQ(static_cast<std::int32_t>(Call(m, "ProbeTable", {0, 7})), 14);  // through relocated pointers
  EXPECT_EQ(static_cast<std::int32_t>(Call(m, "ProbeTable", {1, 7})), 21);
  EXPECT_EQ(Call(m, "ProbeScratch"), 0);  // bss of more than a page, zero at first
  EXPECT_EQ(Call(m, "ProbeScratch"), 3 * 4096 + 17);
  const auto text = FindExport(*m, "ProbeText");
  ASSERT_TRUE(text.has_value());
  EXPECT_STREQ(static_cast<const char*>(*text), "probe");
  EXPECT_EQ(SkinCall(m.get(), "ProbeText", {}).outcome, SkinCallOutcome::NotCode);
}

TEST(ProbeLibrary, MapsRunsItsEntryPointAndCallsThroughItsImports) {
  const auto image = test::ProbeLibraryImage();
  test::EntryLog::Reset();
  void* base = nullptr;
  {
    MapResult r = MapLibrary(image, test::ProbeHost());
    ASSERT_EQ(r.failure, MapFailure::None) << MapFailureText(r.failure);
    base = r.module->base;
    ASSERT_EQ(test::EntryLog::calls.size(), 1u);
    EXPECT_EQ(test::EntryLog::calls[0], std::make_pair(base, 1u));
    ExpectProbeWorks(r.module);
  }
  ASSERT_EQ(test::EntryLog::calls.size(), 2u);
  EXPECT_EQ(test::EntryLog::calls[1], std::make_pair(base, 0u));
}

TEST(ProbeLibrary, WorksWhenMovedFromItsPreferredBase) {
  const auto image = test::ProbeLibraryImage();
  const std::uint64_t preferred = PreferredBase(image);
  test::BlockedRange blocker(preferred, 0x1000);
  test::EntryLog::Reset();
  {
    MapResult r = MapLibrary(image, test::ProbeHost());
    ASSERT_EQ(r.failure, MapFailure::None) << MapFailureText(r.failure);
    EXPECT_NE(reinterpret_cast<std::uint64_t>(r.module->base), preferred);
    ExpectProbeWorks(r.module);
  }
}

TEST(ProbeLibrary, ARefusingEntryPointOrAForeignHostLeavesNothingReserved) {
  const auto image = test::ProbeLibraryImage();
  const HostModule otherHost("otherhost.dll", {});
  struct Case {
    const char* what;
    const HostModule* host;
    std::int32_t entryAnswer;
    MapFailure expected;
  } cases[] = {
      {"entry point refuses", &test::ProbeHost(), 0, MapFailure::EntryPointRefused},
      {"host of another name", &otherHost, 1, MapFailure::UnknownLibrary},
  };
  for (const Case& c : cases) {
    test::EntryLog::Reset(c.entryAnswer);
    const auto before = test::ProcessMappings();
    MapResult r = MapLibrary(image, *c.host);
    EXPECT_EQ(r.failure, c.expected) << c.what;
    EXPECT_TRUE(test::RangeIsFree(PreferredBase(image), 0x1000)) << c.what;
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    EXPECT_TRUE(test::NewAnonymousMappings(before, test::ProcessMappings()).empty()) << c.what;
#endif
  }
}

#else

TEST(ProbeLibrary, NeedsTheCrossCompiler) { GTEST_SKIP() << "built without x86_64-w64-mingw32-gcc"; }

#endif

}  // namespace
}  // namespace jhc
