#pragma once
// What the main window shows because it is a window: the collection mode and
// the page table behind the navigation commands, the banner, the address
// label and the address box with its placeholders, and the exit question.
// Window thread only; the widgets draw this state and forward input.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "core/signal.hpp"
#include "itemlist/collection_mode.hpp"
#include "shell/navigation_bar.hpp"

namespace jhc {

inline constexpr const char* kMainWindowTitle = "聚货仓淘宝店铺货品搬运台 V3.50";
// The address label and box before any mode is chosen.
inline constexpr const char* kInitialAddressLabel = "商品地址：";

// The pages of the page control: "采集", "配置", "帮助".
enum class ShellPage { Collect, Settings, Help };

// The banner pictures, each naming its page on a tab at the left.
enum class BannerPicture { None, SingleMode, ListMode, ShopMode, Settings, Help };

// The six commands of the navigation bar and of "功能菜单", in their order.
enum class NavigationCommand { SingleItem, List, Shop, Settings, Help, Exit };

// Button or menu number 1 to 6 to its command; nothing outside that range.
std::optional<NavigationCommand> CommandOfButton(int number);

struct MenuEntry {
  NavigationCommand command;
  const char* text;  // GBK
};
// "功能菜单" in order.
const std::array<MenuEntry, kNavigationButtonCount>& FunctionMenu();
inline constexpr const char* kFunctionMenuTitle = "功能菜单";
// "系统菜单" of the tray icon: its one item runs the exit question.
inline constexpr const char* kSystemMenuTitle = "系统菜单";
inline constexpr const char* kSystemMenuExit = "退出程序";

struct PageRow {
  NavigationCommand command;
  std::optional<CollectionMode> mode;  // the mode set; none leaves the mode
  BannerPicture banner;
  const char* bannerText;
  const char* addressLabel;  // nullptr: unchanged
  const char* placeholder;   // nullptr: the address box is left alone
  ShellPage page;
};

// The rows of the five page commands (every command but Exit).
const std::array<PageRow, 5>& PageTable();
const PageRow& PageRowOf(NavigationCommand command);
const PageRow& PageRowOf(CollectionMode mode);

// True for any of the three placeholders, whatever the mode.
bool IsAddressPlaceholder(std::string_view text);

enum class ExitAnswer { Confirm, Cancel };

// The exit confirmation window "退出程序？", asked modally.
class ExitQuestion {
 public:
  virtual ~ExitQuestion() = default;
  virtual ExitAnswer askExit() = 0;
};

enum class CommandOutcome { Done, Quit };

struct ShellState {
  CollectionMode mode = CollectionMode::SingleItem;
  BannerPicture banner = BannerPicture::None;
  std::string bannerText;
  std::string addressLabel = kInitialAddressLabel;
  std::string addressText;
  ShellPage page = ShellPage::Collect;
  bool operator==(const ShellState&) const = default;
};

class ShellModel {
 public:
  using Listener = std::function<void(const ShellState&)>;
  using QuitListener = std::function<void()>;

  // The navigation bar's clicks run their command.
  explicit ShellModel(ExitQuestion& exitQuestion);
  ShellModel(const ShellModel&) = delete;
  ShellModel& operator=(const ShellModel&) = delete;

  const ShellState& state() const { return m_state; }
  CollectionMode mode() const { return m_state.mode; }
  NavigationBar& navigationBar() { return m_navigationBar; }
  const NavigationBar& navigationBar() const { return m_navigationBar; }

  // Start-up: the single-item banner and mode word; the banner text and the
  // address label keep their design texts.
  void enterStartMode();

  // A menu command (the navigation bar's selection stays where it is).
  CommandOutcome run(NavigationCommand command);
  void switchMode(CollectionMode mode);
  void showSettingsPage();
  void showHelpPage();
  // Asks the exit question; Quit also tells the quit listeners.
  CommandOutcome confirmExit();

  // Address box input.
  void setAddressText(std::string text);
  void pressAddressBox();
  void addressFocusLost();

  [[nodiscard]] Subscription subscribe(Listener listener) { return m_changed.connect(std::move(listener)); }
  [[nodiscard]] Subscription subscribeQuit(QuitListener listener) { return m_quit.connect(std::move(listener)); }

 private:
  void showRow(const PageRow& row);

  ExitQuestion& m_exitQuestion;
  NavigationBar m_navigationBar;
  ShellState m_state;
  Signal<const ShellState&> m_changed;
  Signal<> m_quit;
  Subscription m_barClicks;
};

}  // namespace jhc
