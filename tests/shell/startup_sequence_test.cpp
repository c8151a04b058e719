/*
 * Runs RunStartup against fakes that write their steps as lines of one shared trace, then compares
 * the trace with the expected order. The fixture puts a configuration on disk and loads it with
 * LoadStartupConfig when start-up asks for it, so refusals start from what the real loader
 * returns. With a usable configuration the sequence runs through to the main window; otherwise it
 * ends with a message and a closed splash.
 */
#include "shell/startup_sequence.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/settings_startup_ini.hpp"
#include "support/shell_fake_startup_window.hpp"
#include "support/shell_recording_skin_host.hpp"
#include "support/temp_dir.hpp"

namespace jhc {
namespace {

using test::TempDir;
using test::WriteFileBytes;

// The credentials file is named without a folder; the fixture writes keys.txt beside startup.ini.
const std::string kStartupIni = test::LoopbackEndpoints() + "[Credentials]\nFile=keys.txt\n";

// A start-up configuration on disk with the given credentials file, read by
// the loader the program uses.
class StartupFixture {
 public:
  explicit StartupFixture(const std::string& credentials) {
    WriteFileBytes(m_dir / "startup.ini", kStartupIni);
    WriteFileBytes(m_dir / "keys.txt", credentials);
    ::chmod((m_dir / "keys.txt").c_str(), 0600);
  }
  std::filesystem::path config() const { return m_dir / "startup.ini"; }

  // The path is captured by value because the callback is stored in m_inputs, past the life of the
  // parameter reference. skinFile is a view that owns nothing, so m_skinBytes must stay alive and
  // unchanged.
  StartupResult run(const std::filesystem::path& configFile) {
    m_inputs.skinFile = std::span<const std::byte>(m_skinBytes);
    m_inputs.receiveConfig = [configFile, this] {
      trace.push_back("receiveConfig");
      return LoadStartupConfig(configFile);
    };
    return RunStartup(m_window, m_skin, m_shell, m_dialogs, m_waiter, m_inputs);
  }

  // Declared ahead of the fakes, which are built with it, since members are initialised in
  // declaration order.
  std::vector<std::string> trace;
  ShellModel& shell() { return m_shell; }
  const test::RecordingSkinHost& skin() const { return m_skin; }

 private:
  TempDir m_dir;
  std::vector<std::byte> m_skinBytes{std::byte{'.'}, std::byte{'S'}, std::byte{'H'}, std::byte{'E'}, std::byte{7}};
  test::FakeStartupWindow m_window{trace};
  test::RecordingSkinHost m_skin{trace};
  test::TracingDialogs m_dialogs{trace};
  test::TracingWaiter m_waiter{trace};
  test::ScriptedExitQuestion m_exit;
  ShellModel m_shell{m_exit};
  StartupInputs m_inputs;
};

// Two pairs, because one is refused, as the OnePair case below shows.
constexpr const char* kTwoPairs =
    "k0000001:0123456789abcdef0123456789abcdef\nk0000002:fedcba9876543210fedcba9876543210\n";

TEST(StartupSequenceTest, RunsEveryStepInOrderAndShowsTheMainWindowLast) {
  StartupFixture f(kTwoPairs);
  const StartupResult result = f.run(f.config());
  ASSERT_TRUE(result.started());
  EXPECT_EQ(result.config->credentials.size(), 2u);
  EXPECT_EQ(result.config->credentials[0].appKey, "k0000001");
  const std::vector<std::string> expected{
      "skin.attachRes(5 bytes,0,0,0)",
      "skin.setTitleMenuBar(MainWindow,1,22,0,15)",
      "skin.adjustHsv(180,-14,10)",
      "openSplash",
      "loadAnnouncementPanes",
      "splashLabel 正在连接服务器--",
      "processPendingEvents",
      "helpPaneHeight 440",
      "splashLabel 正在加载软件功能模块--",
      "splashLabel 正在加载预定信息--",
      "splashProgress 65",
      "receiveConfig",
      "showChatPicture",
      "mainWindowHeight 700",
      "pageControlHeight 466",
      "skin.detachEx(HeaderStrip)",
      "splashProgress 85",
      "buildNavigationBar",
      "loadSettings",
      "installTrayIcon 聚货仓淘宝店铺货品搬运台 V3.50",
      "splashProgress 100",
      "wait 300ms",
      "closeSplash",
      "showMainWindow",
      "pinToFirstProcessor",
  };
  // The whole vector is compared, so an extra, missing or moved step fails.
  EXPECT_EQ(f.trace, expected);
  EXPECT_EQ(f.skin().attachedBytes().size(), 5u);
  EXPECT_EQ(f.shell().state().banner, BannerPicture::SingleMode);
  EXPECT_EQ(f.shell().mode(), CollectionMode::SingleItem);
}

TEST(StartupSequenceTest, AConfigurationItCannotUseIsRefusedBeforeTheMainWindowExists) {
  struct Case {
    const char* name;
    std::string credentials;
    bool missingConfig;
    std::string boxText;  // empty: the refusal text itself
  };
  const std::vector<Case> cases{
      {"OnePair", "k0000001:0123456789abcdef0123456789abcdef\n", false, ""},
      {"NoPairs", "# none\n", false, ""},
      {"NoConfigFile", kTwoPairs, true, "nowhere.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartupFixture f(c.credentials);
    const StartupResult result = f.run(c.missingConfig ? f.config().parent_path() / "nowhere.ini" : f.config());
    EXPECT_FALSE(result.started());
    // Checked apart from the constant, so that a constant of 0 would also fail.
    EXPECT_NE(result.exitCode, 0);
    EXPECT_EQ(result.exitCode, kStartupRefusedExitCode);
    const auto at = std::find(f.trace.begin(), f.trace.end(), "receiveConfig");
    ASSERT_NE(at, f.trace.end());
    // Only what follows receiveConfig is compared here: three lines, with no main window step
    // among them.
    const std::vector<std::string> after(at + 1, f.trace.end());
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], "splashLabel 预定信息 加载失败，请重新启动--");
    // rfind with position 0 can match only at index 0, so this tests for a prefix.
    EXPECT_EQ(after[1].rfind("messageBox 提示: ", 0), 0u) << after[1];
    if (c.boxText.empty())
      EXPECT_EQ(after[1], "messageBox 提示: 预定信息 加载失败，请重新启动--");
    else
      EXPECT_NE(after[1].find(c.boxText), std::string::npos) << after[1];
    EXPECT_EQ(after[2], "closeSplash");
    // enterStartMode sets a banner, so None shows the shell was not put into start mode.
    EXPECT_EQ(f.shell().state().banner, BannerPicture::None);
  }
}

}  // namespace
}  // namespace jhc
