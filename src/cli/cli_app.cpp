#include "cli/cli_app.hpp"

#include <filesystem>
#include <memory>
#include <system_error>

#include "cli/cli_dialogs.hpp"
#include "cli/cli_run.hpp"
#include "core/operation_log.hpp"
#include "itemlist/add_to_list.hpp"
#include "itemlist/item_list.hpp"
#include "itemlist/item_page_sources.hpp"
#include "itemlist/list_commands.hpp"
#include "net/fetch_page.hpp"
#include "net/net_config.hpp"
#include "net/read_page_in_browser.hpp"
#include "settings/collection_settings.hpp"
#include "settings/data_folder.hpp"
#include "settings/ini_file.hpp"
#include "settings/output_location.hpp"
#include "settings/settings_file.hpp"
#include "settings/startup_config.hpp"
#include "text/codepage.hpp"
#include "text/fs_path.hpp"
#include "text/gbk.hpp"
#include "text/text_between.hpp"

namespace jhc {
namespace {

CollectionMode ToCollectionMode(CliMode mode) {
  switch (mode) {
    case CliMode::Shop:
      return CollectionMode::Shop;
    case CliMode::List:
      return CollectionMode::List;
    case CliMode::Single:
      break;
  }
  return CollectionMode::SingleItem;
}

// A path from the command line, made absolute against the working folder so
// the package folder does not depend on where a later step runs.
std::filesystem::path AbsoluteArgPath(const std::string& utf8) {
  std::filesystem::path path(utf8);
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return ec ? path : absolute.lexically_normal();
}

std::string ArgPathGbk(const std::string& utf8) { return PathToGbk(AbsoluteArgPath(utf8)); }

// --browser fetch: shop and list pages come from the plain page fetch. The
// lock check of the browser read still applies, on the page's title.
ItemPageSources FetchItemPageSources(WindowThread& window, OperationLog& log, std::string securityCheckHost) {
  ItemPageSources sources;
  auto fetch = [&window](const std::string& address) {
    FetchOptions options;
    options.address = address;
    options.window = &window;
    return FetchPage(options);
  };
  sources.fetchPage = fetch;
  sources.readPageInBrowser = [fetch, &log, host = std::move(securityCheckHost)](const std::string& address) {
    std::string page = fetch(address);
    if (!host.empty()) {
      const std::string title = TextBetween(ZeroBytesToSpaces(page), "<title>", "</title>");
      if (FindGbk(title, "http://" + host) != std::string::npos) log.appendLog(kBrowserLockMessage);
    }
    return page;
  };
  return sources;
}

}  // namespace

bool NeedsWebEngine(const CliOptions& options) {
  return options.browser == CliBrowser::Web && options.mode != CliMode::Single && !options.addresses.empty();
}

int RunCli(const CliOptions& options, CliEnvironment& env) {
  CliConsole& console = env.console;
  WindowThread& window = env.window;

  if (options.dataDir) SetDataFolderOverride(AbsoluteArgPath(*options.dataDir));

  const std::filesystem::path configFile =
      options.configFile ? AbsoluteArgPath(*options.configFile) : DefaultStartupConfigPath();
  StartupConfigLoad load = LoadStartupConfig(configFile);
  if (!load.ok()) {
    console.error(load.error.message);
    if (load.error.kind == StartupConfigError::Kind::Unreadable && !options.configFile)
      console.error("give the start-up configuration with --config FILE, or put startup.ini into the data folder " +
                    PathToGbk(DataFolder()) + " (--data-dir DIR)");
    return kExitUsage;
  }
  const StartupConfig& config = *load.config;
  if (!config.caFile.empty()) SetCaFile(config.caFile.string());

  CollectionSettings settings;
  LoadSettings(IniFile(OptionsIniPath()), settings);

  OperationLog log(window);
  const Subscription echo = log.subscribe([&console](std::string_view line) { console.logLine(line); });

  ItemList list;
  CliDialogs dialogs(console, options.pages);

  std::unique_ptr<BrowserReadContext> browserContext;
  ItemPageSources sources;
  if (env.browser != nullptr) {
    browserContext = std::make_unique<BrowserReadContext>(
        BrowserReadContext{*env.browser, window, &log, config.endpoints.securityCheckHost, env.browserWaitStep});
    sources = WebItemPageSources(window, *browserContext);
  } else {
    sources = FetchItemPageSources(window, log, config.endpoints.securityCheckHost);
  }
  ItemListing listing(list, log, window, dialogs, sources,
                      ItemListingHosts{config.endpoints.marketplaceItemHost, config.endpoints.mallItemHost});

  // The package path is judged first, so a refused one costs no listing.
  OutputLocation location;
  if (options.outFile && !options.listOnly) {
    dialogs.answerNextFile(ArgPathGbk(*options.outFile));
    ChooseOutputLocation(location, dialogs);
    if (dialogs.shown(kBadFileNameMessage)) return kExitNothingRun;
  }

  if (options.importFile) {
    const std::filesystem::path file = AbsoluteArgPath(*options.importFile);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
      console.error("--import: no list file " + PathToGbk(file));
      return kExitUsage;
    }
    dialogs.answerNextFile(PathToGbk(file));
    ImportItemList(list, dialogs);
    if (dialogs.shown(kImportReadFailedMessage)) return kExitUsage;
  }

  const CollectionMode mode = ToCollectionMode(options.mode);
  for (const std::string& address : options.addresses) {
    const std::size_t before = list.rowCount();
    listing.addToList(Utf8ToGbk(address), mode);
    if (!dialogs.pageRangeRefusal().empty()) return kExitUsage;
    if (list.rowCount() == before) console.error("no item was added from " + Utf8ToGbk(address));
  }

  if (options.exportFile) {
    if (list.empty()) {
      console.error("--export: the item list is empty, nothing was exported");
    } else {
      dialogs.answerNextFile(ArgPathGbk(*options.exportFile));
      ExportItemList(list, dialogs);
      if (dialogs.shown(kExportWriteFailedMessage)) return kExitNothingRun;
    }
  }

  if (options.listOnly) {
    console.result(std::string(kItemCountCaption) + list.countText());
    return kExitPackageWritten;
  }

  if (list.empty()) {
    console.error("the item list is empty: nothing to collect (give ADDRESS arguments or --import FILE)");
    return kExitNothingRun;
  }

  return RunBatch(config, settings, list, log, location, dialogs, env);
}

}  // namespace jhc
