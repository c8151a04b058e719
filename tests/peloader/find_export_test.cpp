#include <gtest/gtest.h>

#include <functional>

#include "peloader/map_library.hpp"
#include "test_images.hpp"

namespace jhc {
namespace {

using test::PeImageBuilder;
using test::Poke;
using test::ProbeHost;
using test::RawOffset;

// Two exports, SkinH_AdjustHSV at the start of the code and SkinH_AttachRes
// 16 bytes on. Export table layout (two names, sorted): directory at 0,
// functions at 40, names at 48, ordinals at 56, strings from 60.
struct ExportImage {
  std::vector<std::uint8_t> bytes;
  std::uint32_t codeRva = 0;
};

ExportImage BuildExportImage(std::uint64_t base) {
  PeImageBuilder b(base);
  ExportImage img;
  std::vector<std::uint8_t> code(0x20, 0xC3);
  img.codeRva = b.AddSection(".text", test::pe_characteristics::kCode, code);
  b.Export("SkinH_AdjustHSV", img.codeRva);
  b.Export("SkinH_AttachRes", img.codeRva + 16);
  img.bytes = b.Build();
  return img;
}

TEST(FindExport, NamesMatchExactlyWithLetterCaseCounting) {
  const ExportImage img = BuildExportImage(test::TestBase(80));
  MapResult r = MapLibrary(img.bytes, ProbeHost());
  ASSERT_EQ(r.failure, MapFailure::None) << MapFailureText(r.failure);
  struct Case {
    const char* name;
    std::optional<std::uint32_t> rva;
  } cases[] = {
      {"SkinH_AdjustHSV", img.codeRva},
      {"SkinH_AttachRes", img.codeRva + 16},
      {"skinh_adjusthsv", std::nullopt},
      {"SKINH_ADJUSTHSV", std::nullopt},
      {"SkinH_Adjust", std::nullopt},
      {"SkinH_AdjustHSVX", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto found = FindExport(*r.module, c.name);
    if (c.rva) {
      ASSERT_TRUE(found.has_value()) << c.name;
      EXPECT_EQ(static_cast<std::uint8_t*>(*found), r.module->base + *c.rva) << c.name;
    } else {
      EXPECT_FALSE(found.has_value()) << c.name;
    }
  }
}

TEST(FindExport, DamagedExportTablesFindNothingOutsideTheImage) {
  using Mutation = std::function<void(std::vector<std::uint8_t>&)>;
  auto edata = [](std::size_t offset, std::uint32_t v) {
    return Mutation([=](std::vector<std::uint8_t>& b) { Poke(b, RawOffset(b, ".edata") + offset, v); });
  };
  struct Case {
    const char* what;
    Mutation mutate;
    bool attachResStillFound;
  } cases[] = {
      {"no export directory", [](auto& b) { Poke<std::uint32_t>(b, PeImageBuilder::DirectoryField(0) + 4, 0); }, false},
      {"export directory past the image",
       [](auto& b) { Poke<std::uint32_t>(b, PeImageBuilder::DirectoryField(0), 0xFFFFFF00); }, false},
      {"no names", edata(24, 0), false},
      {"no functions", edata(20, 0), false},
      {"name table past the image", edata(32, 0xFFFFFF00), false},
      {"name count past the image", edata(24, 0x40000000), false},
      {"ordinal table past the image", edata(36, 0xFFFFFF00), false},
      {"function table past the image", edata(28, 0xFFFFFF00), false},
      {"ordinal index past the functions", [](auto& b) { Poke<std::uint16_t>(b, RawOffset(b, ".edata") + 56, 2); },
       true},
      {"function address past the image", edata(40, 0x7FFFFFF0), true},
      {"function address zero", edata(40, 0), true},
      {"a forwarder into the export directory", edata(40, PeImageBuilder::kExportRva + 60), true},
      {"name pointing past the image", edata(48, 0x7FFFFFF0), true},
  };
  unsigned n = 81;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExportImage img = BuildExportImage(test::TestBase(n++));
    c.mutate(img.bytes);
    MapResult r = MapLibrary(img.bytes, ProbeHost(), EntryPointCall::Skip);
    ASSERT_EQ(r.failure, MapFailure::None) << MapFailureText(r.failure);
    EXPECT_FALSE(FindExport(*r.module, "SkinH_AdjustHSV").has_value());
    EXPECT_EQ(FindExport(*r.module, "SkinH_AttachRes").has_value(), c.attachResStillFound);
  }
}

}  // namespace
}  // namespace jhc
