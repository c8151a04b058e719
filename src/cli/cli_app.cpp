/*
 * Carries one command-line job from parsed options to an exit code. RunCli loads the start-up
 * configuration, lays the command-line values over it and over the saved settings, fills the item
 * list from an imported file and the addresses, and then hands the session to RunBatch. The
 * session asks for file paths through CliDialogs, so each path is queued there just before the
 * session call that asks for it. Checks that can refuse the job stand ahead of the work they would
 * waste, and a refusal returns its exit code at once.
 */
#include "cli/cli_app.hpp"

#include <filesystem>
#include <optional>
#include <system_error>

#include "cli/cli_dialogs.hpp"
#include "cli/cli_package_check.hpp"
#include "cli/cli_run.hpp"
#include "core/desktop.hpp"
#include "qt/desktop_folder.hpp"
#include "session/app_session.hpp"
#include "session/service_check.hpp"
#include "settings/data_folder.hpp"
#include "settings/startup.hpp"
#include "text/codepage.hpp"
#include "text/fs_path.hpp"
#include "text/gbk.hpp"
#include "text/message_catalog.hpp"

namespace jhc {
namespace {

// There is no default label, so a compiler that checks enum switches can point out a mode added
// later. Until it gets a case, such a mode is treated as a single item.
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

// Arguments are UTF-8, while the dialogs answer the session with GBK paths; this is the step
// between the two.
std::string ArgPathGbk(const std::string& utf8) { return PathToGbk(AbsoluteArgumentPath(utf8)); }

// A terminal has no clipboard or shell to hand things to.
class NoDesktop final : public Desktop {
 public:
  void setClipboardText(const std::string&) override {}

 protected:
  bool launchAddress(const std::string&) override { return false; }
  bool launchFile(const std::string&) override { return false; }
};

// The seller options given on the command line, over those of options.ini.
// Nothing when they can be used, otherwise what is wrong (GBK).
std::optional<std::string> ApplySellerArguments(const CliOptions& options, SellerOptions& model) {
  // The options are laid over a copy, and the model is set only after CheckSellerOptions has no
  // objection to the merged values. A refusal therefore leaves the model as it was.
  SellerOptionValues values = model.values();
  PriceRule& price = values.price;
  // One price option is enough to turn the rule on, and the parts not given keep their saved
  // values. With a saved percent of 10, --price-add 3.5 alone gives a rule with both the 10
  // percent and the 3.5.
  if (options.pricePercent || options.priceAdd || options.priceRound || options.priceFloor) price.enabled = true;
  if (options.pricePercent) price.percent = *options.pricePercent;
  if (options.priceAdd) price.fixed = *options.priceAdd;
  if (options.priceFloor) price.floor = *options.priceFloor;
  if (options.priceRound) {
    const std::string& r = *options.priceRound;
    // The option table lets only none, yuan, 0.9 and 0.99 through, so the last branch stands for
    // "none". A word added to that table needs a branch here too, or it would silently mean no
    // rounding.
    price.rounding = r == "yuan"   ? PriceRounding::WholeYuan
                     : r == "0.9"  ? PriceRounding::Point9
                     : r == "0.99" ? PriceRounding::Point99
                                   : PriceRounding::None;
  }
  // Switches without a value can only turn a setting on; one that is already on in the saved
  // options stays on when its switch is absent.
  if (options.titleRules) values.applyTitleRules = true;
  if (options.cutLongTitles) values.cutLongTitles = true;
  if (options.skipDuplicates) values.skipDuplicates = true;
  if (options.portableFolder) values.portableFolder = Utf8ToGbk(*options.portableFolder);
  if (options.zip) values.zipPackage = true;
  ListingDefaults& listing = values.listing;
  if (options.outerIdFromSource) listing.outerIdFromSource = true;
  if (options.postageId) listing.postageId = Utf8ToGbk(*options.postageId);
  if (options.locationProvince) listing.province = Utf8ToGbk(*options.locationProvince);
  if (options.locationCity) listing.city = Utf8ToGbk(*options.locationCity);
  if (options.shopCategories) listing.shopCategories = Utf8ToGbk(*options.shopCategories);
  if (auto problem = CheckSellerOptions(values)) return problem;
  model.setValues(std::move(values));
  return std::nullopt;
}

// Says on standard error why a file the run writes at its end cannot be
// written at the path an option gave; false then.
bool OutputPathUsable(CliConsole& console, const std::string& option, const std::filesystem::path& file) {
  const std::string path = PathToGbk(file);
  switch (CheckOutputFilePath(file)) {
    case OutputPathProblem::None:
      return true;
    case OutputPathProblem::IsFolder:
      console.error(TrGbk("%1: %2 is a folder, not a file", {option, path}));
      break;
    case OutputPathProblem::NoFolder:
      console.error(TrGbk("%1: the folder of %2 does not exist", {option, path}));
      break;
    case OutputPathProblem::FolderNotWritable:
      console.error(TrGbk("%1: the folder of %2 cannot be written", {option, path}));
      break;
  }
  return false;
}

// Like ToCollectionMode, this has no default label: FiveX leaves the switch and takes the return
// after it, as would a layout added without a case.
PackageLayout ToPackageLayout(CliLayout layout) {
  switch (layout) {
    case CliLayout::FourX:
      return PackageLayout::V4X;
    case CliLayout::Current:
      return PackageLayout::Current;
    case CliLayout::FiveX:
      break;
  }
  return PackageLayout::V5X;
}

}  // namespace

// All three conditions must hold. A run with only --import, or with addresses in single mode, gets
// false even though the browser choice is Web.
bool NeedsWebEngine(const CliOptions& options) {
  return options.browser == CliBrowser::Web && options.mode != CliMode::Single && !options.addresses.empty();
}

int RunCli(const CliOptions& options, CliEnvironment& env) {
  CliConsole& console = env.console;
  // Checking a package takes only the options and the console, so it returns before the start-up
  // configuration is loaded and does not depend on it.
  if (options.checkPackage) return RunPackageCheck(options, console);
  WindowThread& window = env.window;

  const Startup startup = LoadStartup(options);
  // Reported ahead of the refusal test, so the user hears of a newly created folder even when the
  // start-up then fails.
  if (startup.dataFolderCreated)
    console.error(
        TrGbk("--data-dir: created %1 for options.ini, the category cache and startup.ini", {startup.dataFolderGbk}));
  if (startup.refusal != StartupRefusal::None) {
    console.error(startup.load.error.message);
    if (startup.refusal == StartupRefusal::DefaultConfig) {
      console.error(
          TrGbk("give the start-up configuration with --config FILE, or put startup.ini into the data "
                "folder %1 (--data-dir DIR)",
                {startup.dataFolderGbk}));
      if (const std::filesystem::path example = FindStartupExample(); !example.empty())
        console.error(TrGbk("a documented example: %1", {PathToGbk(example)}));
    }
    // The full usage text is added only when the program was started with no arguments at all;
    // otherwise the error lines above have to suffice.
    if (startup.refusal != StartupRefusal::DataDir && options.noArguments) console.errorText(CliUsageText());
    return kExitUsage;
  }
  // The refusal test above has to come first: only past it is the configuration dereferenced.
  StartupConfig config = *startup.load.config;
  // The --proxy option row accepts only text that ParseProxyAddress can read, which is why the
  // result is dereferenced untested. Options filled in any other way must keep that rule.
  if (options.proxy) config.proxy = *ParseProxyAddress(*options.proxy);
  if (options.noReuse) config.reuse = ConnectionReuse::NewPerRequest;
  // config.proxy now holds the command-line proxy or, without one, the configured one, so the
  // browser gets the same proxy as the session.
  if (env.useBrowserProxy && !config.proxy.empty()) env.useBrowserProxy(config.proxy);
  // dialogs and desktop are declared before the session that is given them, so they are destroyed
  // after it.
  CliDialogs dialogs(console, options.pages);
  NoDesktop desktop;
  AppSession session(SessionSeams{window,
                                  dialogs,
                                  desktop,
                                  SystemClock(),
                                  env.browser,
                                  env.browserWaitStep,
                                  DesktopFolderGbk,
                                  [] { return PathToGbk(CacheFolder()); },
                                  startup.dataFolder,
                                  {},
                                  {},
                                  startup.places},
                     std::move(config));
  // The saved settings are loaded before the layout and seller options are applied, so that the
  // command line has the last word.
  session.loadSettings();
  if (options.layout) {
    // As if chosen on the settings page and saved, for this run only.
    CollectionSettings& settings = session.settings();
    settings.setCheckedLayout(ToPackageLayout(*options.layout));
    settings.setPackageVersion(ToPackageLayout(*options.layout));
  }
  if (auto problem = ApplySellerArguments(options, session.sellerOptions())) {
    console.error(*problem);
    return kExitUsage;
  }
  // The check reads session.config(), which already carries --proxy and --no-reuse. Here
  // kExitPackageWritten merely serves as the 0 for success.
  if (options.checkServices) {
    ServiceCheckOptions check;
    if (options.checkItem) check.itemId = *options.checkItem;
    const ServiceCheckReport report = CheckServices(session.config(), check);
    for (const ServiceCheckLine& line : report.lines) console.result(ServiceCheckLineText(line));
    return report.neededServicesAnswer() ? kExitPackageWritten : kExitUsage;
  }
  const Subscription echo = session.log().subscribe([&console](std::string_view line) { console.logLine(line); });

  // The package path is judged first, so a refused one costs no listing;
  // so are the other files written at the end, so that none is found
  // unwritable only after the whole run.
  if (options.outFile && !options.listOnly) {
    // Queues the answer that chooseOutputLocation takes from the dialogs. The path is then read
    // back from the session, so the one tested is the one the session settled on.
    dialogs.answerNextFile(ArgPathGbk(*options.outFile));
    if (session.chooseOutputLocation() != OutputChoice::Chosen) return kExitNothingRun;
    const std::filesystem::path csv = GbkToPath(session.outputLocation().pathBoxText());
    if (!OutputPathUsable(console, "-o", csv)) return kExitUsage;
    // replace_extension changes the path it is called on, hence the copy: out.csv is tested as
    // out.zip while csv stays as it is.
    if (options.zip && !OutputPathUsable(console, "--zip", std::filesystem::path(csv).replace_extension(".zip")))
      return kExitUsage;
  }
  if (options.failedList && !options.listOnly &&
      !OutputPathUsable(console, "--failed-list", AbsoluteArgumentPath(*options.failedList)))
    return kExitUsage;

  if (options.importFile) {
    const std::filesystem::path file = AbsoluteArgumentPath(*options.importFile);
    const std::string fileGbk = PathToGbk(file);
    std::error_code ec;
    // With the error_code overload a path that cannot be examined gives false instead of an
    // exception, so it ends in the same message as a missing file.
    if (!std::filesystem::is_regular_file(file, ec)) {
      console.error(TrGbk("--import: no list file %1", {fileGbk}));
      return kExitUsage;
    }
    dialogs.answerNextFile(fileGbk);
    if (session.importList().result != ListFileResult::Done) return kExitUsage;
    // A failed list names the addresses it could not read: they are added again.
    session.relistAddressRows(ToCollectionMode(options.mode));
  }

  const CollectionMode mode = ToCollectionMode(options.mode);
  for (const std::string& address : options.addresses) {
    const AddToListOutcome added = session.addToList(Utf8ToGbk(address), mode);
    // A page range that was not taken ends the job, whereas an address that merely adds no row is
    // reported and the loop goes on to the next one.
    if (added.result == AddToListResult::PageRangeNotTaken) return kExitUsage;
    if (added.rowsAdded == 0) console.error(TrGbk("no item was added from %1", {Utf8ToGbk(address)}));
  }

  if (options.exportFile) {
    dialogs.answerNextFile(ArgPathGbk(*options.exportFile));
    // An empty list is reported but does not stop the job; a failed or cancelled export does,
    // before the batch starts.
    switch (session.exportList().result) {
      case ListFileResult::EmptyList:
        console.error(TrGbk("--export: the item list is empty, nothing was exported"));
        break;
      case ListFileResult::Done:
        break;
      case ListFileResult::Cancelled:
      case ListFileResult::Failed:
        return kExitNothingRun;
    }
  }

  if (options.listOnly) {
    console.result(std::string(kItemCountCaption) + session.itemList().countText());
    return kExitPackageWritten;
  }

  const int code = RunBatch(session, dialogs, env);
  if (options.failedList) {
    // What stays in the list after a run is what failed or never started.
    const ListFileOutcome saved = session.saveFailedListTo(
        ArgPathGbk(*options.failedList), options.withPartial ? PartialItems::Include : PartialItems::Leave);
    // A failed list that could not be saved counts as 3 unless the run already ended with 4 or 2.
    // A run that returned 5 thus ends with 3, and one that returned 4 keeps it.
    if (saved.result != ListFileResult::Done) {
      console.error(TrGbk("--failed-list: could not write %1 (%2)", {saved.path, saved.reason}));
      // The package itself may have been written: that is said apart.
      return code == kExitNotWritten || code == kExitUsage ? code : kExitIncomplete;
    }
    console.result(TrGbk("Failed list: %1 (%2 items)", {saved.path, std::to_string(saved.rows)}));
  }
  return code;
}

}  // namespace jhc
