#include "cli/cli_run.hpp"

#include <QStandardPaths>
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "cli/cli_interrupt.hpp"
#include "collect/batch_run.hpp"
#include "collect/category_props_cache.hpp"
#include "collect/collect_item.hpp"
#include "collect/completion_window.hpp"
#include "collect/net_collect_network.hpp"
#include "collect/pin_first_processor.hpp"
#include "collect/run_controls.hpp"
#include "settings/data_folder.hpp"
#include "text/fs_path.hpp"

namespace jhc {

std::string CliDesktopFolder() {
  QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  if (desktop.isEmpty()) desktop = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
  const QByteArray utf8 = desktop.toUtf8();
  return PathToGbk(std::filesystem::path(std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()))));
}

int RunBatch(const StartupConfig& config, CollectionSettings& settings, ItemList& list, OperationLog& log,
             OutputLocation& location, CliDialogs& dialogs, CliEnvironment& env) {
  CliConsole& console = env.console;
  WindowThread& window = env.window;

  NetCollectNetwork network;
  CategoryPropsCache categoryCache(DataFolder());
  CollectItemSetup setup;
  setup.endpoints = config.endpoints;
  setup.categoryCache = &categoryCache;
  setup.applied = [&settings] { return settings.applied(); };
  setup.live = [&window, &settings] { return ReadLiveOptions(window, settings); };
  PipelineItemCollector collector(network, log, setup);

  RunControls controls;
  CompletionWindow completion;
  BatchRun run(BatchRunParts{window, list, log, dialogs, settings, location, controls, completion, config.credentials,
                             collector, CliDesktopFolder});

  // The progress bar counts the items whose "下载完成！" line came, and the
  // failures among them.
  long finished = 0;
  Subscription progress = log.subscribe([&](std::string_view line) {
    if (line.find(" 个宝贝 下载完成！\r\n") == std::string_view::npos) return;
    ++finished;
    const RunState state = run.state();
    console.progress(finished, state.totalItems, finished - state.doneItems);
  });

  // As the desktop program does, the collection runs on the first processor.
  PinProcessToFirstProcessor();

  // The run reports no failed write, so the file itself tells: it must be
  // there afterwards and newer than any file of that name before the run.
  const auto fileTime = [](const std::string& gbkPath) -> std::optional<std::filesystem::file_time_type> {
    std::error_code ec;
    const auto time = std::filesystem::last_write_time(GbkToPath(gbkPath), ec);
    if (ec) return std::nullopt;
    return time;
  };
  std::optional<std::filesystem::file_time_type> before;
  if (!location.showsHint()) before = fileTime(location.pathBoxText());

  dialogs.setQuestionAnswer(MessageAnswer::Yes);
  run.generatePackage();
  if (!run.isRunning()) {
    // The run refused to start; its message box has said why.
    console.endProgress();
    return kExitNothingRun;
  }
  console.progress(0, run.state().totalItems, 0);

  std::atomic<bool> interrupted{false};
  {
    CliInterrupt interrupt([&] {
      if (interrupted.exchange(true)) return;
      // "停止" is a click on the window thread; the question is answered "是".
      window.post([&run, &console] {
        console.error("interrupted: stopping the run and writing the items collected so far");
        run.stopRun();
      });
    });
    env.runUntil([&] { return !run.isRunning(); });
  }
  progress.reset();
  console.endProgress();

  const std::string path = run.lastPackagePath();
  console.result(completion.totalLabel());
  console.result(completion.doneLabel());
  console.result(completion.failedLabel());
  std::error_code ec;
  const auto after = fileTime(path);
  if (!std::filesystem::is_regular_file(GbkToPath(path), ec) || !after || (before && *after <= *before)) {
    console.error("the package could not be written to " + path);
    return kExitNothingRun;
  }
  console.result("数据包存放位置：" + path);
  return kExitPackageWritten;
}

}  // namespace jhc
