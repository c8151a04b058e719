/*
 * Checks the navigation bar without a window: where its parts sit, which button an x position
 * hits, and how mouse input changes looks and selection. Moving sets the hovered button, pressing
 * acts on that hovered button, and releasing selects the button and reports a click. Looks follow
 * from this state, and listeners hear of changes and clicks through separate subscriptions.
 * Buttons are indexed from 0, but clicks report numbers from 1.
 */
#include "shell/navigation_bar.hpp"

#include <gtest/gtest.h>

namespace jhc {
namespace {

using G = NavigationBarGeometry;

TEST(NavigationBarGeometryTest, ButtonsIconsAndCaptionsSitWhereTheBarDrawsThem) {
  // Each button is 65 wide with a gap of 5 after it, so the left edges are 70 apart: button 2
  // starts at 5 + 2 * 70 = 145.
  const std::vector<double> lefts{5, 75, 145, 215, 285, 355};
  for (int i = 0; i < kNavigationButtonCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(G::button(i), (RectF{lefts[i], 0, 65, 58}));
    const RectF icon = G::icon(i);
    EXPECT_DOUBLE_EQ(icon.width, 36);
    EXPECT_DOUBLE_EQ(icon.height, 36);
    // The icon is centred across the button: (65 - 36) / 2 = 14.5.
    EXPECT_DOUBLE_EQ(icon.x, lefts[i] + 14.5);
    EXPECT_DOUBLE_EQ(icon.y, 2.9);
    const RectF caption = G::caption(i);
    EXPECT_DOUBLE_EQ(caption.x, lefts[i]);
    EXPECT_DOUBLE_EQ(caption.width, 65);
    // The caption begins 2 below the icon, 2.9 + 36 + 2 = 40.9, and reaches down to the button's
    // lower edge at 58.
    EXPECT_DOUBLE_EQ(caption.y, 40.9);
    EXPECT_DOUBLE_EQ(caption.y + caption.height, 58);
  }
  // The separator lies in the gap after the fifth button.
  EXPECT_GT(G::kSeparatorX, G::button(4).x + G::button(4).width);
  // Button 4 ends at 285 + 65 = 350 and button 5 starts at 355, so 352 falls between them.
  EXPECT_LT(G::kSeparatorX, G::button(5).x);
  EXPECT_EQ(G::kSeparatorX, 352);
}

TEST(NavigationBarTest, HitTestingUsesXAloneStrictlyInsideAButton) {
  struct Case {
    double x;
    std::optional<int> button;
  };
  // The edges belong to no button: button 0 covers what lies between 5 and 70. The comparison has
  // a tolerance, since 5.00000001 still counts as the edge while 5.000001 is inside.
  const std::vector<Case> cases{
      {0, std::nullopt},  {5, std::nullopt},   {5.00000001, std::nullopt}, {5.000001, 0},
      {37.5, 0},          {69.999999, 0},      {70, std::nullopt},         {72.5, std::nullopt},
      {75, std::nullopt}, {75.5, 1},           {352, std::nullopt},        {356, 5},
      {419.5, 5},         {420, std::nullopt}, {500, std::nullopt},        {-3, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(NavigationBar::ButtonAt(c.x), c.button);
  }
}

TEST(NavigationBarTest, HoverPressAndLeaveChangeTheLooks) {
  NavigationBar bar;
  int changes = 0;
  const Subscription watch = bar.subscribeChanged([&changes] { ++changes; });
  // A new bar starts with button 0 selected, before any input.
  EXPECT_EQ(bar.look(0), ButtonLook::Selected);
  EXPECT_EQ(bar.look(1), ButtonLook::Plain);

  bar.mouseMove(G::button(1).x + 3);
  EXPECT_EQ(bar.look(1), ButtonLook::Hovered);
  EXPECT_EQ(changes, 1);
  bar.mouseMove(G::button(1).x + 4);  // same button: nothing to redraw
  EXPECT_EQ(changes, 1);
  bar.leftButtonDown();
  EXPECT_EQ(bar.look(1), ButtonLook::Pressed);
  // Moving off the pressed button ends its pressed look.
  bar.mouseMove(G::button(2).x + 3);
  EXPECT_EQ(bar.look(1), ButtonLook::Plain);
  EXPECT_EQ(bar.look(2), ButtonLook::Hovered);
  // A hovered selected button keeps the selected look.
  bar.mouseMove(G::button(0).x + 3);
  EXPECT_EQ(bar.look(0), ButtonLook::Selected);
  EXPECT_EQ(bar.look(2), ButtonLook::Plain);
  // Into a gap, then past the last button: no hover.
  bar.mouseMove(G::button(3).x + 3);
  // 215 - 2 = 213 lies in the gap between button 2, which ends at 210, and button 3.
  bar.mouseMove(G::button(3).x - 2);
  EXPECT_FALSE(bar.hovered());
  EXPECT_EQ(bar.look(3), ButtonLook::Plain);
  bar.mouseMove(G::button(4).x + 3);
  bar.mouseMove(500);
  EXPECT_FALSE(bar.hovered());
  bar.mouseMove(G::button(4).x + 3);
  bar.mouseLeave();
  EXPECT_FALSE(bar.hovered());
  EXPECT_EQ(bar.look(4), ButtonLook::Plain);
  // A press with nothing hovered draws nothing pressed.
  const int before = changes;
  bar.leftButtonDown();
  EXPECT_EQ(changes, before);
  for (int i = 0; i < kNavigationButtonCount; ++i) EXPECT_NE(bar.look(i), ButtonLook::Pressed);
}

TEST(NavigationBarTest, ReleaseSelectsAndClicksOnlyAButtonNotSelectedBefore) {
  NavigationBar bar;
  std::vector<int> clicks;
  const Subscription watch = bar.subscribeClicked([&clicks](int number) { clicks.push_back(number); });
  struct Step {
    double x;
    int selectedAfter;
  };
  // One bar goes through all the steps, so each expected selection depends on the rows before it
  // and the order matters. A release outside the buttons leaves the selection as it was.
  const std::vector<Step> steps{
      {G::button(0).x + 10, 0},  // already selected at creation
      {72, 0},                   // the gap between buttons 1 and 2
      {430, 0},                  // right of the last button
      {G::button(2).x + 10, 2},
      {G::button(2).x + 50, 2},
      {G::button(5).x + 1, 5},
      {G::button(0).x + 60, 0},
  };
  for (const Step& s : steps) {
    bar.mouseMove(s.x);
    bar.leftButtonDown();
    bar.leftButtonUp(s.x);
    EXPECT_EQ(bar.selected(), s.selectedAfter) << s.x;
  }
  // The selection moves to 2, 5 and 0, reported as 3, 6 and 1. The first step and the second
  // release on button 2 hit a button that is already selected and add no click.
  EXPECT_EQ(clicks, (std::vector<int>{3, 6, 1}));
}

TEST(NavigationBarTest, LooksCarryTheirColours) {
  EXPECT_FALSE(StyleOf(ButtonLook::Plain).outlined);
  const ButtonLookStyle& selected = StyleOf(ButtonLook::Selected);
  EXPECT_EQ(selected.outerOutline, (Rgba{0, 0, 0, 60}));
  EXPECT_EQ(selected.innerOutline, (Rgba{255, 255, 255, 80}));
  EXPECT_EQ(selected.shade, ButtonShade::UpperHalf);
  EXPECT_EQ(selected.shadeFrom.alpha, 100);
  EXPECT_EQ(selected.shadeTo.alpha, 0);
  const ButtonLookStyle& hovered = StyleOf(ButtonLook::Hovered);
  EXPECT_EQ(hovered.innerOutline.alpha, 170);
  EXPECT_EQ(hovered.shadeFrom.alpha, 120);
  EXPECT_EQ(hovered.shadeTo.alpha, 40);
  EXPECT_TRUE(hovered.glow);
  EXPECT_EQ(hovered.glowCentre.alpha, 150);
  const ButtonLookStyle& pressed = StyleOf(ButtonLook::Pressed);
  EXPECT_EQ(pressed.innerOutline, selected.innerOutline);
  EXPECT_EQ(pressed.shade, ButtonShade::Whole);
  // The pressed shade runs opposite to the selected one: its alpha rises from 0 to 100 instead of
  // falling from 100 to 0.
  EXPECT_EQ(pressed.shadeFrom.alpha, 0);
  EXPECT_EQ(pressed.shadeTo.alpha, 100);
  EXPECT_EQ(NavigationBarColours::kBackground, (Rgba{179, 71, 24, 255}));
}

}  // namespace
}  // namespace jhc
