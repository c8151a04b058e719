/*
 * Drives a ShellModel through its commands, address box, navigation bar and exit question, and
 * checks the ShellState and outcomes that follow. A scripted exit question is declared ahead of
 * the shell built over it, so it outlives the shell and can be given answers and counted later.
 * Commands arrive either by direct calls such as run and switchMode or by mouse events on the bar;
 * the bar's selection follows the mouse events, not run.
 */
#include "shell/shell_model.hpp"

#include <gtest/gtest.h>

#include "support/shell_fake_startup_window.hpp"

namespace jhc {
namespace {

using test::ScriptedExitQuestion;

struct RowCase {
  NavigationCommand command;
  BannerPicture banner;
  std::string bannerText;
  std::string addressLabel;  // after the command, from the start state
  ShellPage page;
  CollectionMode mode;
  std::string addressText;
};

// Every row of the page table, each from a fresh start-up state with a typed
// address, so changed and unchanged fields both show.
TEST(ShellModelTest, EachCommandSetsItsRow) {
  // The start state is already in SingleItem mode, so that command keeps "typed" while List and
  // Shop replace it with their placeholder. Settings and Help change page and banner but keep the
  // mode and the start label. Exit has no row: it asks its question, and the loop expects none
  // asked.
  const std::vector<RowCase> cases{
      {NavigationCommand::SingleItem, BannerPicture::SingleMode,
       "【单个模式】 就是指定采集一个点宝贝 输入该宝贝地址即可进行采集 可以添加多个", "宝贝地址：", ShellPage::Collect,
       CollectionMode::SingleItem, "typed"},
      {NavigationCommand::List, BannerPicture::ListMode,
       "【列表模式】 就是仅仅采集某个店铺的一个分类 输入分类的网页地址即可进行采集", "列表地址：", ShellPage::Collect,
       CollectionMode::List, "请输入列表地址"},
      {NavigationCommand::Shop, BannerPicture::ShopMode,
       "【店铺模式】 就是采集整个店铺的所有宝贝 只需输入店铺的首页地址即可进行采集", "店铺地址：", ShellPage::Collect,
       CollectionMode::Shop, "请输入店铺地址"},
      {NavigationCommand::Settings, BannerPicture::Settings, "可以对采集的一些信息进行设置", "商品地址：",
       ShellPage::Settings, CollectionMode::SingleItem, "typed"},
      {NavigationCommand::Help, BannerPicture::Help, "", "商品地址：", ShellPage::Help, CollectionMode::SingleItem,
       "typed"},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.command));
    ScriptedExitQuestion exit;
    ShellModel shell(exit);
    shell.enterStartMode();
    shell.setAddressText("typed");
    EXPECT_EQ(shell.run(c.command), CommandOutcome::Done);
    const ShellState& s = shell.state();
    EXPECT_EQ(s.banner, c.banner);
    EXPECT_EQ(s.bannerText, c.bannerText);
    EXPECT_EQ(s.addressLabel, c.addressLabel);
    EXPECT_EQ(s.page, c.page);
    EXPECT_EQ(s.mode, c.mode);
    EXPECT_EQ(s.addressText, c.addressText);
    EXPECT_EQ(exit.timesAsked(), 0);
  }
}

// Entering start mode differs from running the SingleItem command: the picture matches, but the
// banner text is empty and the label is 商品地址 rather than 宝贝地址. Before the call there is no banner.
TEST(ShellModelTest, StartsInSingleItemModeWithTheDesignTexts) {
  ScriptedExitQuestion exit;
  ShellModel shell(exit);
  EXPECT_EQ(shell.state().banner, BannerPicture::None);
  shell.enterStartMode();
  const ShellState& s = shell.state();
  EXPECT_EQ(s.mode, CollectionMode::SingleItem);
  EXPECT_EQ(s.banner, BannerPicture::SingleMode);
  EXPECT_EQ(s.bannerText, "");
  EXPECT_EQ(s.addressLabel, "商品地址：");
  EXPECT_EQ(s.addressText, "请输入宝贝地址");
  EXPECT_EQ(s.page, ShellPage::Collect);
  EXPECT_EQ(shell.navigationBar().selected(), 0);
}

TEST(ShellModelTest, PagesBetweenModesLeaveTheAddressAndAModeSwitchReplacesIt) {
  ScriptedExitQuestion exit;
  ShellModel shell(exit);
  shell.enterStartMode();
  shell.switchMode(CollectionMode::Shop);
  shell.setAddressText("http://shop.example/");
  shell.showSettingsPage();
  shell.showHelpPage();
  EXPECT_EQ(shell.state().addressText, "http://shop.example/");
  EXPECT_EQ(shell.state().addressLabel, "店铺地址：");
  // Back to the mode already current: the typed address stays.
  shell.switchMode(CollectionMode::Shop);
  EXPECT_EQ(shell.state().addressText, "http://shop.example/");
  EXPECT_EQ(shell.state().page, ShellPage::Collect);
  shell.switchMode(CollectionMode::SingleItem);
  EXPECT_EQ(shell.state().addressText, "请输入宝贝地址");
}

// Nine pairs of mode and text are tried, since a press must recognise all three placeholders and
// not just the current mode's.
TEST(ShellModelTest, PressingTheAddressBoxEmptiesAnyPlaceholderWhateverTheMode) {
  const std::vector<std::string> texts{"请输入宝贝地址", "请输入列表地址", "请输入店铺地址"};
  for (CollectionMode mode : {CollectionMode::SingleItem, CollectionMode::List, CollectionMode::Shop}) {
    for (const std::string& text : texts) {
      SCOPED_TRACE(std::string(ModeWord(mode)) + " " + text);
      ScriptedExitQuestion exit;
      ShellModel shell(exit);
      // The mode comes first because switching to another mode overwrites the address text.
      shell.switchMode(mode);
      shell.setAddressText(text);
      shell.pressAddressBox();
      EXPECT_EQ(shell.state().addressText, "");
    }
  }
  ScriptedExitQuestion exit;
  ShellModel shell(exit);
  // The second text is a placeholder plus one trailing space, which must count as typed text, so
  // the match has to be exact.
  for (const std::string& typed : {std::string("http://item.example/item.htm?id=1"), std::string("请输入宝贝地址 ")}) {
    shell.setAddressText(typed);
    shell.pressAddressBox();
    EXPECT_EQ(shell.state().addressText, typed);
  }
}

TEST(ShellModelTest, LeavingAnEmptyAddressBoxPutsTheModesPlaceholderBack) {
  struct Case {
    CollectionMode mode;
    std::string placeholder;
  };
  for (const Case& c : {Case{CollectionMode::SingleItem, "请输入宝贝地址"},
                        Case{CollectionMode::List, "请输入列表地址"}, Case{CollectionMode::Shop, "请输入店铺地址"}}) {
    ScriptedExitQuestion exit;
    ShellModel shell(exit);
    shell.switchMode(c.mode);
    shell.pressAddressBox();
    // Leaving the box restores a placeholder only when the text is empty, so the empty state has
    // to be certain before the focus is lost.
    ASSERT_EQ(shell.state().addressText, "");
    shell.addressFocusLost();
    EXPECT_EQ(shell.state().addressText, c.placeholder);
    shell.setAddressText("typed");
    shell.addressFocusLost();
    EXPECT_EQ(shell.state().addressText, "typed");
  }
}

TEST(ShellModelTest, ListenersHearEachChangeAndNotAnUnchangedOne) {
  ScriptedExitQuestion exit;
  ShellModel shell(exit);
  // Copies are kept because the listener is handed a reference; heard[0] must still show the List
  // placeholder after the press clears it.
  std::vector<ShellState> heard;
  const Subscription watch = shell.subscribe([&heard](const ShellState& s) { heard.push_back(s); });
  shell.switchMode(CollectionMode::List);
  shell.pressAddressBox();
  shell.pressAddressBox();  // already empty: the box holds no placeholder
  shell.setAddressText("");
  // Four calls give two notifications: the mode switch, which reports its several fields once, and
  // the first press. Subscribing by itself sends nothing.
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].addressText, "请输入列表地址");
  EXPECT_EQ(heard[1].addressText, "");
}

TEST(ShellModelTest, MenuCommandsDoNotMoveTheBarsSelection) {
  ScriptedExitQuestion exit;
  ShellModel shell(exit);
  shell.enterStartMode();
  NavigationBar& bar = shell.navigationBar();
  const double singleX = NavigationBarGeometry::button(0).x + 10;
  const double shopX = NavigationBarGeometry::button(2).x + 10;

  shell.run(NavigationCommand::List);
  // The shell is now in List mode while the bar still has button 0 selected; the clicks below
  // depend on that mismatch.
  EXPECT_EQ(bar.selected(), 0);
  // "单个采集" is still selected on the bar: clicking it does not switch back.
  bar.mouseMove(singleX);
  bar.leftButtonDown();
  bar.leftButtonUp(singleX);
  EXPECT_EQ(shell.mode(), CollectionMode::List);
  // Another button first, then "单个采集" works.
  bar.leftButtonUp(shopX);
  // Selecting button 2 frees button 0 to be clicked again. A release alone is enough to select,
  // with no move or press before it.
  EXPECT_EQ(shell.mode(), CollectionMode::Shop);
  bar.leftButtonUp(singleX);
  EXPECT_EQ(shell.mode(), CollectionMode::SingleItem);
  EXPECT_EQ(shell.state().addressText, "请输入宝贝地址");
}

TEST(ShellModelTest, ExitOnTheBarThenCancelKeepsItSelectedAndASecondClickAsksNothing) {
  ScriptedExitQuestion exit;
  ShellModel shell(exit);
  int quits = 0;
  const Subscription watch = shell.subscribeQuit([&quits] { ++quits; });
  NavigationBar& bar = shell.navigationBar();
  const double exitX = NavigationBarGeometry::button(5).x + 30;
  const double helpX = NavigationBarGeometry::button(4).x + 30;

  exit.answer(ExitAnswer::Cancel);
  bar.leftButtonUp(exitX);
  EXPECT_EQ(exit.timesAsked(), 1);
  // A cancelled exit still leaves button 5 selected, and a click on the selected button runs no
  // command, so the next click asks nothing until another button has been selected.
  EXPECT_EQ(bar.selected(), 5);
  bar.leftButtonUp(exitX);
  EXPECT_EQ(exit.timesAsked(), 1);
  EXPECT_EQ(quits, 0);

  bar.leftButtonUp(helpX);
  exit.answer(ExitAnswer::Confirm);
  bar.leftButtonUp(exitX);
  EXPECT_EQ(exit.timesAsked(), 2);
  EXPECT_EQ(quits, 1);
}

TEST(ShellModelTest, ExitCommandAnswersWithItsOutcome) {
  ScriptedExitQuestion exit;
  ShellModel shell(exit);
  int quits = 0;
  const Subscription watch = shell.subscribeQuit([&quits] { ++quits; });
  // Answers are used in the order given: Cancel for the first run, Confirm for the second. Unlike
  // a second click on the bar, a second run asks again.
  exit.answer(ExitAnswer::Cancel);
  exit.answer(ExitAnswer::Confirm);
  // A copy, since a reference would compare the state with itself.
  const ShellState before = shell.state();
  EXPECT_EQ(shell.run(NavigationCommand::Exit), CommandOutcome::Done);
  EXPECT_EQ(shell.state(), before);
  EXPECT_EQ(quits, 0);
  EXPECT_EQ(shell.run(NavigationCommand::Exit), CommandOutcome::Quit);
  EXPECT_EQ(quits, 1);
}

TEST(ShellModelTest, ButtonsAndMenuItemsMapToTheSameCommands) {
  const std::vector<std::string> menuTexts{"单个采集", "列表采集", "店铺采集", "下载配置", "帮助", "退出"};
  // Button numbers start at 1 and menu positions at 0, so button 1 pairs with FunctionMenu()[0]; 0
  // and 7 fall outside and give no command.
  for (int number = 1; number <= 6; ++number) {
    const std::optional<NavigationCommand> command = CommandOfButton(number);
    ASSERT_TRUE(command);
    EXPECT_EQ(FunctionMenu()[number - 1].command, *command);
    EXPECT_EQ(FunctionMenu()[number - 1].text, menuTexts[number - 1]);
  }
  EXPECT_FALSE(CommandOfButton(0));
  EXPECT_FALSE(CommandOfButton(7));
}

}  // namespace
}  // namespace jhc
