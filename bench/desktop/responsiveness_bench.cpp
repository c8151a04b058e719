// How the desktop window holds up while a batch run goes on: the longest
// time the window thread's event loop did not come round (a stall the user
// would feel) during a 1,000-row run against the sample marketplace, with
// the main window bound to the session as the program binds it; and what one
// line of the operation log costs the log pane.
//
//   QT_QPA_PLATFORM=offscreen bench_desktop_responsiveness
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <vector>

#include "app/log_pane.hpp"
#include "app/main_window.hpp"
#include "collect/pin_first_processor.hpp"
#include "core/queue_window_thread.hpp"
#include "session/app_session.hpp"
#include "support/core_recording_desktop.hpp"
#include "support/core_scripted_dialogs.hpp"
#include "support/market_sample_market.hpp"
#include "support/temp_dir.hpp"
#include "text/fs_path.hpp"
#include "webengine/qt_window_thread.hpp"

namespace jhc {
namespace {

// The catalogue's item numbers, walked round to make a list of `rows` rows.
std::string ListFile(const test::SampleMarket& market, int rows) {
  const char* ids[] = {"520000000101", "520000000102", "520000000103", "520000000104", "520000000105"};
  std::string text;
  for (int i = 0; i < rows; ++i) {
    const std::string id = ids[i % 5];
    if (i > 0) text += "\r\n";
    text += "item " + std::to_string(i) + "||" + id + "||9.90||" + market.baseUrl() + "/item.htm?id=" + id;
  }
  return text;
}

void BM_WindowDuringRun(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  // The program runs on the first processor only; the window thread then
  // shares it with the five workers. Left for last, as it cannot be undone.
  if (state.range(1) != 0 && !PinProcessToFirstProcessor()) {
    state.SkipWithError("cannot pin the process to the first processor");
    return;
  }
  test::SampleMarket market;
  StartupConfigLoad load = LoadStartupConfig(market.startupIni());
  if (!load.ok()) {
    state.SkipWithError(load.error.message.c_str());
    return;
  }
  for ([[maybe_unused]] auto _ : state) {
    state.PauseTiming();
    test::TempDir dir;
    const std::filesystem::path list = dir.path() / "list.txt";
    std::ofstream(list, std::ios::binary) << ListFile(market, rows);
    QtWindowThread window;
    ScriptedDialogs dialogs;
    RecordingDesktop desktop;
    AppSession session(SessionSeams{window,
                                    dialogs,
                                    desktop,
                                    SystemClock(),
                                    nullptr,
                                    {},
                                    [&dir] { return PathToGbk(dir.path() / "desktop"); },
                                    [&dir] { return PathToGbk(dir.path()); },
                                    dir.path() / "options"},
                       *load.config);
    MainWindow main(MainWindowModels{session.itemList(), session.log(), session.settings(), session.outputLocation(),
                                     session.runControls()},
                    nullptr);
    main.show();
    dialogs.answerOpen(PathToGbk(list));
    session.importList();
    dialogs.answerSave(PathToGbk(dir.path() / "out" / "package.csv"));
    session.chooseOutputLocation();
    std::optional<RunOutcome> outcome;
    const Subscription ended = session.subscribeOutcome([&outcome](const RunOutcome& o) { outcome = o; });

    // A 1 ms timer: the gap between two of its turns is how long the loop was held.
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    std::vector<qint64> gaps;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
      const qint64 now = clock.nsecsElapsed();
      const qint64 gap = now - last;
      last = now;
      gaps.push_back(gap);
      longest = std::max(longest, gap);
    });
    state.ResumeTiming();

    clock.start();
    tick.start();
    session.generatePackage();
    window.runUntil([&outcome] { return outcome.has_value(); });
    tick.stop();
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;

    state.PauseTiming();
    std::sort(gaps.begin(), gaps.end());
    const auto ms = [](qint64 ns) { return static_cast<double>(ns) / 1e6; };
    state.counters["items"] = static_cast<double>(outcome->totalItems);
    state.counters["done"] = static_cast<double>(outcome->doneItems);
    state.counters["run_s"] = seconds;
    state.counters["longest_stall_ms"] = ms(longest);
    state.counters["p99_gap_ms"] = gaps.empty() ? 0 : ms(gaps[gaps.size() * 99 / 100]);
    state.counters["stalls_over_50ms"] =
        static_cast<double>(std::count_if(gaps.begin(), gaps.end(), [](qint64 g) { return g > 50'000'000; }));
    state.counters["log_lines"] =
        static_cast<double>(std::count(session.log().text().begin(), session.log().text().end(), '\n'));
    state.ResumeTiming();
  }
}

// One log line into the pane, with `existing` lines already shown (a long
// run's pane holds thousands): the append alone, or with the pane drawn
// after every line (the worst case: bursts are drawn once).
void BM_LogPaneAppend(benchmark::State& state) {
  const int existing = static_cast<int>(state.range(0));
  const bool draw = state.range(1) != 0;
  QueueWindowThread window;
  OperationLog log(window);
  LogPane pane(log);
  pane.resize(684, 111);
  pane.show();
  const std::string line = "  线程：3  开始下载 第：512/1000 个宝贝:天猫正品 真丝连衣裙 新款\r\n";
  for (int i = 0; i < existing; ++i) log.appendRaw(line);
  pane.flushPending();
  QApplication::processEvents();
  for ([[maybe_unused]] auto _ : state) {
    log.appendLog(line);
    pane.flushPending();
    if (draw) pane.repaint();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogPaneAppend)->ArgsProduct({{0, 10000}, {0, 1}})->Unit(benchmark::kMicrosecond);
// After the log pane's: the pinned run leaves the process pinned.
BENCHMARK(BM_WindowDuringRun)->Args({1000, 0})->Args({1000, 1})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace jhc

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication app(qtArgc, qtArgv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
