#pragma once
// What the web engine needs before the Qt application object exists. Call
// PrepareWebEngineProcess first thing in main().
#include <string>
#include <vector>

namespace jhc {

// The Chromium switches we always give: no traffic of its own (updates,
// metrics, safe browsing, sync), nothing but the pages we load. When running
// as root the sandbox cannot start, so only then it is switched off.
std::vector<std::string> WebEngineSwitches(bool runningAsRoot);

// Adds the switches to QTWEBENGINE_CHROMIUM_FLAGS (keeping what the user set),
// sets QTWEBENGINE_DISABLE_SANDBOX only when running as root, and shares GL
// contexts as WebEngine requires. With headless set and no display at all,
// the offscreen platform is chosen.
void PrepareWebEngineProcess(bool headless);

// Every embedded browser goes through this HTTP proxy ("host:port") from
// now on; empty: direct. Chromium still goes direct to loopback addresses.
void UseProxyForBrowsers(const std::string& hostPort);

}  // namespace jhc
