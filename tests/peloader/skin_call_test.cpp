#include "peloader/skin_call.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "test_images.hpp"

namespace jhc {
namespace {

TEST(SkinCall, CallsOnlyAnExportedFunctionWithAtMostFifteenArguments) {
  const test::StandardImage img = test::BuildStandardImage(test::TestBase(100));
  MapResult r = MapLibrary(img.bytes, test::ProbeHost());
  ASSERT_EQ(r.failure, MapFailure::None) << MapFailureText(r.failure);
  const std::vector<std::int64_t> fifteen(15, 1), sixteen(16, 1);
  struct Case {
    const char* what;
    const ModuleRecord* module;
    const char* name;
    std::span<const std::int64_t> args;
    SkinCallOutcome outcome;
    int hostCalls;
  } cases[] = {
      {"no module", nullptr, "CallsHostByName", fifteen, SkinCallOutcome::NoModule, 0},
      {"no such export", r.module.get(), "CallsHostByNam", fifteen, SkinCallOutcome::NoExport, 0},
      {"a data export", r.module.get(), "Answer", fifteen, SkinCallOutcome::NotCode, 0},
      {"sixteen arguments", r.module.get(), "CallsHostByName", sixteen, SkinCallOutcome::TooManyArguments, 0},
      {"fifteen arguments", r.module.get(), "CallsHostByName", fifteen, SkinCallOutcome::Called, 1},
  };
  for (const Case& c : cases) {
    test::g_probeHostAddCalls = 0;
    const SkinCallResult result = SkinCall(c.module, c.name, c.args);
    EXPECT_EQ(result.outcome, c.outcome) << c.what;
    EXPECT_EQ(test::g_probeHostAddCalls, c.hostCalls) << c.what;
  }
}

TEST(SkinCall, SignedArgumentsArriveAsTheSameNumbers) {
  const test::StandardImage img = test::BuildStandardImage(test::TestBase(101));
  MapResult r = MapLibrary(img.bytes, test::ProbeHost());
  ASSERT_EQ(r.failure, MapFailure::None) << MapFailureText(r.failure);
  const SkinCallResult result = SkinCall(r.module.get(), "CallsHostByName", {-181, 1});
  ASSERT_EQ(result.outcome, SkinCallOutcome::Called);
  EXPECT_EQ(result.value, -180);
}

}  // namespace
}  // namespace jhc
