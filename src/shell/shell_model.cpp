/*
 * Commands from the navigation bar and direct calls to run() meet in one switch, which changes the
 * mode, shows a page or asks about exit. The page table supplies the texts and picture for each
 * command, and they are copied into m_state before listeners are told. Settings and Help change
 * the banner and page but leave the mode and address alone, so going back to the same mode finds
 * the typed address again. Placeholders are ordinary address text, recognised by comparing
 * content.
 */
#include "shell/shell_model.hpp"

#include <string_view>

namespace jhc {

namespace {

// The page table and IsAddressPlaceholder share these three constants, so a reworded placeholder
// is still recognised.
constexpr const char* kSinglePlaceholder = "请输入宝贝地址";
constexpr const char* kListPlaceholder = "请输入列表地址";
constexpr const char* kShopPlaceholder = "请输入店铺地址";

}  // namespace

std::optional<NavigationCommand> CommandOfButton(int number) {
  if (number < 1 || number > kNavigationButtonCount) return std::nullopt;
  // Relies on the enum listing its commands in button order: 1 gives SingleItem and 6 gives Exit,
  // while 0 and 7 were rejected above.
  return static_cast<NavigationCommand>(number - 1);
}

const std::array<MenuEntry, kNavigationButtonCount>& FunctionMenu() {
  static const std::array<MenuEntry, kNavigationButtonCount> menu{{
      {NavigationCommand::SingleItem, "单个采集"},
      {NavigationCommand::List, "列表采集"},
      {NavigationCommand::Shop, "店铺采集"},
      {NavigationCommand::Settings, "下载配置"},
      {NavigationCommand::Help, "帮助"},
      {NavigationCommand::Exit, "退出"},
  }};
  return menu;
}

const std::array<PageRow, 5>& PageTable() {
  // SingleItem must stay first, because both PageRowOf lookups fall back to the front row. Rows
  // with a mode need a label and a placeholder, since switchMode assigns them to strings and a
  // null pointer there is undefined behaviour.
  static const std::array<PageRow, 5> table{{
      {NavigationCommand::SingleItem, CollectionMode::SingleItem, BannerPicture::SingleMode,
       "【单个模式】 就是指定采集一个点宝贝 输入该宝贝地址即可进行采集 可以添加多个", "宝贝地址：", kSinglePlaceholder,
       ShellPage::Collect},
      {NavigationCommand::List, CollectionMode::List, BannerPicture::ListMode,
       "【列表模式】 就是仅仅采集某个店铺的一个分类 输入分类的网页地址即可进行采集", "列表地址：", kListPlaceholder,
       ShellPage::Collect},
      {NavigationCommand::Shop, CollectionMode::Shop, BannerPicture::ShopMode,
       "【店铺模式】 就是采集整个店铺的所有宝贝 只需输入店铺的首页地址即可进行采集", "店铺地址：", kShopPlaceholder,
       ShellPage::Collect},
      {NavigationCommand::Settings, std::nullopt, BannerPicture::Settings, "可以对采集的一些信息进行设置", nullptr,
       nullptr, ShellPage::Settings},
      {NavigationCommand::Help, std::nullopt, BannerPicture::Help, "", nullptr, nullptr, ShellPage::Help},
  }};
  return table;
}

const PageRow& PageRowOf(NavigationCommand command) {
  for (const PageRow& row : PageTable())
    if (row.command == command) return row;
  // Exit has no page; callers never ask for it.
  return PageTable().front();
}

// Rows without a mode never match, since an empty optional is unequal to any mode.
const PageRow& PageRowOf(CollectionMode mode) {
  for (const PageRow& row : PageTable())
    if (row.mode == mode) return row;
  return PageTable().front();
}

bool IsAddressPlaceholder(std::string_view text) {
  return text == kSinglePlaceholder || text == kListPlaceholder || text == kShopPlaceholder;
}

ShellModel::ShellModel(ExitQuestion& exitQuestion) : m_exitQuestion(exitQuestion) {
  m_state.addressText = kSinglePlaceholder;
  // The result of run() is dropped here, so a confirmed exit from the bar is announced through
  // m_quit alone.
  m_barClicks = m_navigationBar.subscribeClicked([this](int number) {
    if (const std::optional<NavigationCommand> command = CommandOfButton(number)) run(*command);
  });
}

void ShellModel::enterStartMode() {
  m_state.banner = PageRowOf(CollectionMode::SingleItem).banner;
  m_state.mode = CollectionMode::SingleItem;
  m_changed.emit(m_state);
}

CommandOutcome ShellModel::run(NavigationCommand command) {
  switch (command) {
    case NavigationCommand::SingleItem:
      switchMode(CollectionMode::SingleItem);
      break;
    case NavigationCommand::List:
      switchMode(CollectionMode::List);
      break;
    case NavigationCommand::Shop:
      switchMode(CollectionMode::Shop);
      break;
    case NavigationCommand::Settings:
      showSettingsPage();
      break;
    case NavigationCommand::Help:
      showHelpPage();
      break;
    case NavigationCommand::Exit:
      return confirmExit();
  }
  return CommandOutcome::Done;
}

void ShellModel::switchMode(CollectionMode mode) {
  const PageRow& row = PageRowOf(mode);
  m_state.banner = row.banner;
  m_state.bannerText = row.bannerText;
  m_state.addressLabel = row.addressLabel;
  m_state.page = row.page;
  // Switching to the mode already current keeps what the user typed.
  if (m_state.mode != mode) m_state.addressText = row.placeholder;
  // Set after the comparison above; set earlier, the old mode's placeholder or address would stay
  // in the box.
  m_state.mode = mode;
  m_changed.emit(m_state);
}

void ShellModel::showSettingsPage() { showRow(PageRowOf(NavigationCommand::Settings)); }
void ShellModel::showHelpPage() { showRow(PageRowOf(NavigationCommand::Help)); }

// Skips the label and placeholder, which are null in the Settings and Help rows. Help's empty
// banner text clears the previous one.
void ShellModel::showRow(const PageRow& row) {
  m_state.banner = row.banner;
  m_state.bannerText = row.bannerText;
  m_state.page = row.page;
  m_changed.emit(m_state);
}

CommandOutcome ShellModel::confirmExit() {
  // Cancel returns Done, the same as any finished command, so callers act only on Quit.
  if (m_exitQuestion.askExit() == ExitAnswer::Cancel) return CommandOutcome::Done;
  m_quit.emit();
  return CommandOutcome::Quit;
}

void ShellModel::setAddressText(std::string text) {
  // Stops an echo: a widget that writes the shown text back triggers no second signal.
  if (text == m_state.addressText) return;
  m_state.addressText = std::move(text);
  m_changed.emit(m_state);
}

void ShellModel::pressAddressBox() {
  // Only a placeholder is cleared by the press; an address already typed stays for editing.
  if (!IsAddressPlaceholder(m_state.addressText)) return;
  m_state.addressText.clear();
  m_changed.emit(m_state);
}

void ShellModel::addressFocusLost() {
  // Only truly empty text brings the placeholder back; a single space counts as input.
  if (!m_state.addressText.empty()) return;
  m_state.addressText = PageRowOf(m_state.mode).placeholder;
  m_changed.emit(m_state);
}

}  // namespace jhc
