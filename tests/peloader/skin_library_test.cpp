// Our skin library, mapped from the bytes the program embeds, driven through
// its four exports with the program's host module.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>

#include "peloader/skin_call.hpp"
#include "peloader/skin_host_module.hpp"
#include "skin/skin_data.hpp"
#include "support/peloader_recording_skin_looks.hpp"

namespace jhc {
namespace {

using Colours = std::array<std::uint32_t, JHC_SKIN_COLOUR_COUNT>;

// Our skin file layout, written independently of the build's generator.
std::vector<std::uint8_t> SkinFile(const Colours& colours, std::array<std::uint16_t, 5> metrics = {22, 4, 30, 22, 20}) {
  std::vector<std::uint8_t> out = {'J', 'H', 'S', 'K'};
  auto put16 = [&](std::uint16_t v) {
    out.insert(out.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)});
  };
  auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  put16(1);
  put16(JHC_SKIN_COLOUR_COUNT);
  for (std::uint16_t m : metrics) put16(m);
  put16(0);
  for (std::uint32_t c : colours) put32(c);
  std::uint32_t h = 2166136261u;
  for (std::uint8_t b : out) h = (h ^ b) * 16777619u;
  put32(h);
  return out;
}

Colours EmbeddedColours() {
  const auto file = EmbeddedSkinFile();
  Colours c{};
  for (std::size_t i = 0; i < c.size(); ++i) std::memcpy(&c[i], file.data() + JHC_SKIN_FILE_HEADER_SIZE + 4 * i, 4);
  return c;
}

class SkinLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    if (EmbeddedSkinLibrary().empty()) GTEST_SKIP() << "built without the skin library";
    MapResult r = MapLibrary(EmbeddedSkinLibrary(), SkinHostModule());
    ASSERT_EQ(r.failure, MapFailure::None) << MapFailureText(r.failure);
    m_module = std::move(r.module);
  }

  std::int32_t Call(const char* name, std::initializer_list<std::int64_t> args) {
    const SkinCallResult r = SkinCall(m_module.get(), name, args);
    EXPECT_EQ(r.outcome, SkinCallOutcome::Called) << name;
    return r.Int32();
  }

  std::int32_t Attach(std::span<const std::uint8_t> file, std::int64_t h = 0, std::int64_t s = 0, std::int64_t b = 0,
                      const char* password = nullptr) {
    return Call("SkinH_AttachRes", {reinterpret_cast<std::int64_t>(file.data()), static_cast<std::int64_t>(file.size()),
                                    reinterpret_cast<std::int64_t>(password), h, s, b});
  }

  test::RecordingSkinLooks m_looks;
  ScopedSkinLooks m_scope{m_looks};
  MappedModule m_module;
};

TEST_F(SkinLibrary, AttachingOurSkinGivesItsPaletteAndTheStartUpTintMovesIt) {
  const Colours base = EmbeddedColours();
  ASSERT_EQ(Attach(EmbeddedSkinFile()), 1);
  ASSERT_EQ(m_looks.palettes.size(), 1u);
  ASSERT_EQ(m_looks.palettes[0].size(), base.size());
  for (std::size_t i = 0; i < base.size(); ++i) EXPECT_EQ(m_looks.palettes[0][i], 0xFF000000u | base[i]) << i;
  EXPECT_NE(m_looks.painter, nullptr);

  ASSERT_EQ(Call("SkinH_AdjustHSV", {180, -14, 10}), 1);
  ASSERT_EQ(m_looks.palettes.size(), 2u);
  EXPECT_EQ(m_looks.repaints, 1);
  // #E08A3C: hue 28.5 -> 208.5, saturation 0.732 x 0.86, value 0.878 + 10% of the rest.
  ASSERT_EQ(base[JHC_SKIN_TITLE_TOP], 0xE08A3Cu);
  EXPECT_EQ(m_looks.palettes[1][JHC_SKIN_TITLE_TOP], 0xFF549FE3u);
  // White has no hue or saturation to move and is at full value already.
  EXPECT_EQ(m_looks.palettes[1][JHC_SKIN_BASE], 0xFFFFFFFFu);
}

TEST_F(SkinLibrary, TheTintMovesAColourAsTheHsvArithmeticSays) {
  struct Case {
    std::uint32_t base;
    std::int64_t hue, saturation, brightness;
    std::uint32_t expected;
  } cases[] = {
      {0xFF0000, 0, 0, 0, 0xFF0000},    {0xFF0000, 120, 0, 0, 0x00FF00},  {0xFF0000, 180, 0, 0, 0x00FFFF},
      {0xFF0000, -120, 0, 0, 0x0000FF}, {0xFF0000, 60, 0, 0, 0xFFFF00},   {0xFF0000, 0, -100, 0, 0xFFFFFF},
      {0xFF0000, 0, -50, 0, 0xFF8080},  {0xFF0000, 0, 0, -50, 0x800000},  {0x000000, 0, 0, 100, 0xFFFFFF},
      {0x000000, 0, 0, 50, 0x808080},   {0x808080, 90, 100, 0, 0x808080}, {0x336699, 180, -14, 10, 0xA37446},
      {0xFF0000, 400, 0, 0, 0x00FFFF},  {0xFF0000, 0, 0, -300, 0x000000}, {0x336699, -180, 0, 0, 0x996633},
  };
  for (const Case& c : cases) {
    Colours colours{};
    colours[JHC_SKIN_WINDOW] = c.base;
    const auto file = SkinFile(colours);
    ASSERT_EQ(Attach(file), 1);
    ASSERT_EQ(Call("SkinH_AdjustHSV", {c.hue, c.saturation, c.brightness}), 1);
    EXPECT_EQ(m_looks.palettes.back()[JHC_SKIN_WINDOW], 0xFF000000u | c.expected)
        << std::hex << c.base << " by " << std::dec << c.hue << "," << c.saturation << "," << c.brightness;
    // The tint given to the attach itself is the same arithmetic.
    ASSERT_EQ(Attach(file, c.hue, c.saturation, c.brightness), 1);
    EXPECT_EQ(m_looks.palettes.back()[JHC_SKIN_WINDOW], 0xFF000000u | c.expected);
  }
}

TEST_F(SkinLibrary, TintsStartFromTheBasePaletteEachTime) {
  Colours colours{};
  colours[JHC_SKIN_WINDOW] = 0xFF0000;
  ASSERT_EQ(Attach(SkinFile(colours)), 1);
  ASSERT_EQ(Call("SkinH_AdjustHSV", {120, 0, 0}), 1);
  ASSERT_EQ(Call("SkinH_AdjustHSV", {120, 0, 0}), 1);
  EXPECT_EQ(m_looks.palettes.back()[JHC_SKIN_WINDOW], 0xFF00FF00u);
}

TEST_F(SkinLibrary, RefusesDamagedSkinFilesAndStaysUnskinned) {
  const auto good = SkinFile(EmbeddedColours());
  using Mutation = std::function<void(std::vector<std::uint8_t>&)>;
  struct Case {
    const char* what;
    Mutation mutate;
    const char* password = nullptr;
  } cases[] = {
      {"empty", [](auto& f) { f.clear(); }},
      {"cut short", [](auto& f) { f.resize(f.size() - 1); }},
      {"one byte more", [](auto& f) { f.push_back(0); }},
      {"other magic", [](auto& f) { f[0] = '.'; }},
      {"other version", [](auto& f) { f[4] = 2; }},
      {"a colour changed after the checksum", [](auto& f) { f[JHC_SKIN_FILE_HEADER_SIZE] ^= 1; }},
      {"too few colours",
       [](auto& f) {
         f = SkinFile({});
         f[6] = JHC_SKIN_COLOUR_COUNT - 1;
       }},
      {"a caption higher than a title bar can be",
       [](auto& f) {
         Colours c{};
         f = SkinFile(c, {500, 4, 30, 22, 20});
       }},
      {"a password given", [](auto&) {}, "secret"},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> file = good;
    c.mutate(file);
    m_looks.palettes.clear();
    EXPECT_EQ(Attach(file, 0, 0, 0, c.password), 0) << c.what;
    EXPECT_TRUE(m_looks.palettes.empty()) << c.what;
    EXPECT_EQ(Call("SkinH_AdjustHSV", {10, 0, 0}), 0) << c.what;
    int window = 0;
    EXPECT_EQ(Call("SkinH_SetTitleMenuBar", {reinterpret_cast<std::int64_t>(&window), 1, 22, 0, 15}), 0) << c.what;
    EXPECT_TRUE(m_looks.frames.empty()) << c.what;
  }
}

TEST_F(SkinLibrary, TheTitleBarHoldsTheMenuBarAtTheGivenOffsets) {
  ASSERT_EQ(Attach(EmbeddedSkinFile()), 1);
  int window = 0;
  ASSERT_EQ(Call("SkinH_SetTitleMenuBar", {reinterpret_cast<std::int64_t>(&window), 1, 22, 0, 15}), 1);
  ASSERT_EQ(m_looks.frames.size(), 1u);
  const JhcSkinFrame& f = m_looks.frames[0].frame;
  EXPECT_EQ(m_looks.frames[0].window, &window);
  EXPECT_EQ(f.enabled, 1);
  EXPECT_EQ(f.menuTop, 22);
  EXPECT_EQ(f.menuLeft, 0);
  EXPECT_EQ(f.menuRight, 15);
  // Our skin: a 22-pixel caption row, a 20-pixel menu row under it.
  EXPECT_EQ(f.captionHeight, 22);
  EXPECT_EQ(f.menuHeight, 20);
  EXPECT_EQ(f.titleHeight, 42);
  EXPECT_EQ(f.buttonWidth, 30);
  EXPECT_EQ(f.borderWidth, 4);
}

TEST_F(SkinLibrary, DetachingAWindowTellsTheHostOnce) {
  int strip = 0;
  EXPECT_EQ(Call("SkinH_DetachEx", {reinterpret_cast<std::int64_t>(&strip)}), 0);  // nothing attached yet
  ASSERT_EQ(Attach(EmbeddedSkinFile()), 1);
  EXPECT_EQ(Call("SkinH_DetachEx", {reinterpret_cast<std::int64_t>(&strip)}), 1);
  EXPECT_EQ(Call("SkinH_DetachEx", {reinterpret_cast<std::int64_t>(&strip)}), 1);
  EXPECT_EQ(m_looks.detached, std::vector<void*>{&strip});
}

TEST_F(SkinLibrary, ThePainterDrawsInTheTintedPalette) {
  ASSERT_EQ(Attach(EmbeddedSkinFile(), 180, -14, 10), 1);
  const std::vector<std::uint32_t> palette = m_looks.palettes.back();
  int window = 0;
  struct Case {
    JhcSkinPart part;
    int state;
    const char* firstKind;
    std::uint32_t firstColour;
  } cases[] = {
      {JHC_SKIN_PART_TITLE_BAR, 0, "gradient", palette[JHC_SKIN_TITLE_TOP]},
      {JHC_SKIN_PART_CLOSE, JHC_SKIN_STATE_HOVER, "rect", palette[JHC_SKIN_CLOSE_HOVER]},
      {JHC_SKIN_PART_MINIMIZE, JHC_SKIN_STATE_HOVER, "rect", palette[JHC_SKIN_FRAME_BUTTON_HOVER]},
      {JHC_SKIN_PART_CLOSE, 0, "line", palette[JHC_SKIN_GLYPH]},
      {JHC_SKIN_PART_BORDER, 0, "line", palette[JHC_SKIN_FRAME_BORDER]},
  };
  for (const Case& c : cases) {
    test::RecordingSkinCanvas canvas;
    PaintSkinPart(m_looks.painter, &window, canvas, c.part, 900, 42, c.state);
    ASSERT_FALSE(canvas.ops.empty()) << c.part;
    EXPECT_EQ(canvas.ops[0].kind, c.firstKind) << c.part;
    EXPECT_EQ(canvas.ops[0].colour, c.firstColour) << c.part;
  }
  test::RecordingSkinCanvas title;
  PaintSkinPart(m_looks.painter, &window, title, JHC_SKIN_PART_TITLE_BAR, 900, 42, 0);
  EXPECT_EQ(title.ops[0].colour2, palette[JHC_SKIN_TITLE_BOTTOM]);
  const auto caption = std::find_if(title.ops.begin(), title.ops.end(), [](auto& op) { return op.kind == "caption"; });
  ASSERT_NE(caption, title.ops.end());
  EXPECT_EQ(caption->colour, palette[JHC_SKIN_TITLE_TEXT]);
  // In the 22-pixel caption row, clear of the three 30-pixel frame buttons.
  EXPECT_EQ(caption->h, 22);
  EXPECT_EQ(caption->x + caption->w, 900 - 3 * 30 - 4);
}

}  // namespace
}  // namespace jhc
