/*
 * Sets the process-wide options the embedded browser picks up: Chromium flags and the Qt platform
 * through environment variables, the proxy through Qt's application proxy. PrepareWebEngineProcess
 * has to run before the application object is constructed, because Qt reads the platform and the
 * context-sharing attribute at that point.
 */
#include "webengine/web_engine_setup.hpp"

#include <QNetworkProxy>

#include <unistd.h>
#include <QCoreApplication>
#include <cstdlib>

namespace jhc {

std::vector<std::string> WebEngineSwitches(bool runningAsRoot) {
  std::vector<std::string> switches = {
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-domain-reliability",
      "--disable-sync",
      "--disable-default-apps",
      "--disable-breakpad",
      "--no-first-run",
      "--no-pings",
      "--safebrowsing-disable-auto-update",
      "--disable-features=SafeBrowsing,OptimizationHints,MediaRouter,Translate,InterestFeedContentSuggestions",
      "--disable-client-side-phishing-detection",
      "--metrics-recording-only",
      "--log-level=3",
  };
  // Chromium refuses to start as root while its sandbox is on.
  if (runningAsRoot) switches.push_back("--no-sandbox");
  return switches;
}

void PrepareWebEngineProcess(bool headless) {
  const bool root = geteuid() == 0;
  std::string flags;
  if (const char* existing = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS"); existing != nullptr && *existing != 0) {
    flags = existing;
  }
  for (const std::string& s : WebEngineSwitches(root)) {
    // Flags already in the environment stay in front. With --disable-sync set beforehand, that
    // switch is skipped and the others follow it, separated by spaces.
    if (flags.find(s) != std::string::npos) continue;
    if (!flags.empty()) flags += ' ';
    flags += s;
  }
  setenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.c_str(), 1);
  if (root) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  if (headless) {
    const bool haveDisplay = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
    // A platform named by the user wins, and so does an existing display.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr && !haveDisplay) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void UseProxyForBrowsers(const std::string& hostPort) {
  // Searching from the right keeps IPv6 colons in the host: [::1]:8080 splits into [::1] and 8080,
  // and the brackets come off below, leaving ::1.
  const std::size_t colon = hostPort.rfind(':');
  if (hostPort.empty() || colon == std::string::npos) {
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    return;
  }
  QString host = QString::fromStdString(hostPort.substr(0, colon));
  if (host.startsWith(u'[') && host.endsWith(u']')) host = host.mid(1, host.size() - 2);
  // The text after the colon must begin with a number, as std::stoi throws otherwise.
  const auto port = static_cast<quint16>(std::stoi(hostPort.substr(colon + 1)));
  QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, host, port));
}

}  // namespace jhc
