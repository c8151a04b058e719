// The program's skin host: start-up's and the sliders' calls reach our skin
// library with the windows of their targets, and without a library every call
// is skipped.
#include "peloader/mapped_skin_host.hpp"

#include <gtest/gtest.h>

#include "shell/startup_sequence.hpp"
#include "skin/skin_data.hpp"
#include "support/peloader_recording_skin_looks.hpp"

namespace jhc {
namespace {

std::span<const std::byte> SkinFileBytes() { return std::as_bytes(EmbeddedSkinFile()); }

struct Windows {
  int main = 0;
  int strip = 0;
  bool stripExists = true;
  std::function<void*(SkinTarget)> Resolver() {
    return [this](SkinTarget t) -> void* {
      if (t == SkinTarget::MainWindow) return &main;
      return stripExists ? &strip : nullptr;
    };
  }
};

TEST(MappedSkinHost, TheStartUpCallsReachTheLibraryWithTheirWindows) {
  if (EmbeddedSkinLibrary().empty()) GTEST_SKIP() << "built without the skin library";
  test::RecordingSkinLooks looks;
  Windows windows;
  MappedSkinHost host(EmbeddedSkinLibrary(), looks, windows.Resolver());
  ASSERT_TRUE(host.mapped()) << MapFailureText(host.mapFailure());

  host.attachRes(SkinFileBytes(), 0, 0, 0);
  EXPECT_EQ(host.lastCall().status, SkinCallStatus::Done);
  host.setTitleMenuBar(SkinTarget::MainWindow, 1, 22, 0, 15);
  EXPECT_EQ(host.lastCall().status, SkinCallStatus::Done);
  host.adjustHsv(kStartupHue, kStartupSaturation, kStartupBrightness);
  EXPECT_EQ(host.lastCall().status, SkinCallStatus::Done);
  host.detachEx(SkinTarget::HeaderStrip);
  EXPECT_EQ(host.lastCall().status, SkinCallStatus::Done);

  ASSERT_EQ(looks.frames.size(), 1u);
  EXPECT_EQ(looks.frames[0].window, &windows.main);
  EXPECT_EQ(looks.frames[0].frame.menuTop, 22);
  EXPECT_EQ(looks.frames[0].frame.menuRight, 15);
  EXPECT_EQ(looks.detached, std::vector<void*>{&windows.strip});
  ASSERT_EQ(looks.palettes.size(), 2u);
  EXPECT_EQ(looks.palettes[1][JHC_SKIN_TITLE_TOP], 0xFF549FE3u);  // tinted 180, -14, 10
  EXPECT_EQ(looks.repaints, 1);
}

TEST(MappedSkinHost, SkipsWhatItCannotDo) {
  Windows windows;
  windows.stripExists = false;
  const std::vector<std::uint8_t> notAnImage = {'M', 'Z', 0, 0};
  struct Case {
    const char* what;
    std::span<const std::uint8_t> image;
    std::span<const std::byte> skinFile;
    SkinCallStatus attach, frame, tint, detach;
  } cases[] = {
      {"no library",
       {},
       SkinFileBytes(),
       SkinCallStatus::NotMapped,
       SkinCallStatus::NotMapped,
       SkinCallStatus::NotMapped,
       SkinCallStatus::NotMapped},
      {"a library image that does not map", notAnImage, SkinFileBytes(), SkinCallStatus::NotMapped,
       SkinCallStatus::NotMapped, SkinCallStatus::NotMapped, SkinCallStatus::NotMapped},
      {"a damaged skin file", EmbeddedSkinLibrary(), SkinFileBytes().first(40), SkinCallStatus::Refused,
       SkinCallStatus::Refused, SkinCallStatus::Refused, SkinCallStatus::NoWindow},
  };
  for (const Case& c : cases) {
    if (c.attach == SkinCallStatus::Refused && EmbeddedSkinLibrary().empty()) continue;  // built unskinned
    test::RecordingSkinLooks looks;
    MappedSkinHost host(c.image, looks, windows.Resolver());
    EXPECT_EQ(host.mapped(), c.attach != SkinCallStatus::NotMapped) << c.what;
    host.attachRes(c.skinFile, 0, 0, 0);
    EXPECT_EQ(host.lastCall().status, c.attach) << c.what;
    host.setTitleMenuBar(SkinTarget::MainWindow, 1, 22, 0, 15);
    EXPECT_EQ(host.lastCall().status, c.frame) << c.what;
    host.adjustHsv(180, -14, 10);
    EXPECT_EQ(host.lastCall().status, c.tint) << c.what;
    host.detachEx(SkinTarget::HeaderStrip);
    EXPECT_EQ(host.lastCall().status, c.detach) << c.what;
    EXPECT_TRUE(looks.palettes.empty() && looks.frames.empty() && looks.detached.empty()) << c.what;
  }
}

}  // namespace
}  // namespace jhc
