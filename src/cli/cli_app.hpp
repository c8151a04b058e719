#pragma once
// The job of juhuocang-cli on the window thread: configuration, settings,
// the item list from --import and the addresses, --export, and the batch run
// into the package. main() picks the window thread and the browser.
#include <chrono>
#include <functional>

#include "cli/cli_console.hpp"
#include "cli/cli_options.hpp"
#include "core/window_thread.hpp"
#include "net/page_browser.hpp"

namespace jhc {

// Where two apply, the graver: 4, then 3, then 1, then 5.
inline constexpr int kExitPackageWritten = 0;  // every item collected (partial items are counted)
// Nothing was run (an empty list, too many rows, a refused output path), or
// the run collected no item.
inline constexpr int kExitNothingRun = 1;
inline constexpr int kExitUsage = 2;  // usage or configuration errors; --check: a needed service does not answer
// The package was written, but something else asked for was not (the zip,
// the failed list).
inline constexpr int kExitIncomplete = 3;
// The run ended but its package could not be written at its path; its rows
// are in the rescue file the output names (unless that failed too).
inline constexpr int kExitNotWritten = 4;
// The package was written with the items collected; others failed.
inline constexpr int kExitItemsFailed = 5;

struct CliEnvironment {
  CliConsole& console;
  WindowThread& window;
  // Turns the window thread's loop until done() holds.
  std::function<void(const std::function<bool()>& done)> runUntil;
  // The web engine, for --browser web; null otherwise.
  PageBrowser* browser = nullptr;
  // One 200 ms step of a browser read; empty for the real wait.
  std::function<void(std::chrono::milliseconds)> browserWaitStep;
  // Sends the embedded browser through an HTTP proxy ("host:port"); empty
  // without a browser.
  std::function<void(const std::string& hostPort)> useBrowserProxy;
};

// Runs the whole job; returns the exit code. Window thread only.
int RunCli(const CliOptions& options, CliEnvironment& environment);

// Whether a run with these options reads pages through the web engine.
bool NeedsWebEngine(const CliOptions& options);

}  // namespace jhc
