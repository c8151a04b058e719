#include "cli/cli_options.hpp"

#include <utility>

#include "settings/option_table.hpp"
#include "settings/startup_config.hpp"
#include "text/all_digits.hpp"

namespace jhc {
namespace {

// An option whose value is kept as given.
OptionRow TextRow(char shortName, std::string_view longName, std::optional<std::string>& field, std::string_view help) {
  return {shortName, longName, OptionValue::Required,
          [&field](const std::string& value) {
            field = value;
            return std::string();
          },
          help};
}

// An option without a value that switches flag on.
OptionRow FlagRow(char shortName, std::string_view longName, bool& flag, std::string_view help) {
  return {shortName, longName, OptionValue::None,
          [&flag](const std::string&) {
            flag = true;
            return std::string();
          },
          help};
}

// An option whose value is one of a few words, each standing for what the
// field takes.
template <class Value, class Field>
OptionRow ChoiceRow(char shortName, std::string_view longName, Field& field,
                    std::vector<std::pair<std::string_view, Value>> words, std::string_view what,
                    std::string_view help) {
  return {shortName, longName, OptionValue::Required,
          [&field, words = std::move(words), what](const std::string& value) -> std::string {
            for (const auto& [word, meaning] : words) {
              if (word != value) continue;
              field = meaning;
              return {};
            }
            std::string choices;
            for (std::size_t i = 0; i < words.size(); ++i) {
              if (i > 0) choices += i + 1 == words.size() ? " or " : ", ";
              choices += words[i].first;
            }
            return "unknown " + std::string(what) + " '" + value + "': use " + choices;
          },
          help};
}

// What a run does, after -c and -d.
std::vector<OptionRow> RunRows(CliOptions& o) {
  return {
      ChoiceRow<CliMode>('m', "mode", o.mode,
                         {{"single", CliMode::Single}, {"list", CliMode::List}, {"shop", CliMode::Shop}}, "mode",
                         "  -m, --mode MODE        single | list | shop: the collection mode for every ADDRESS "
                         "(default single)\n"),
      {0, "pages", OptionValue::Required,
       [&o](const std::string& value) -> std::string {
         const std::size_t dash = value.find('-');
         if (dash == std::string::npos || !AllDigits(value.substr(0, dash)) || !AllDigits(value.substr(dash + 1)))
           return "--pages wants START-END with two page numbers, for example --pages 1-30";
         o.pages = CliPageRange{value.substr(0, dash), value.substr(dash + 1)};
         return {};
       },
       "      --pages S-E        page range for a listing of more than 35 pages, checked by the page-range rules;\n"
       "                         without it such a listing is refused with a clear message and exit code 2\n"},
      TextRow('i', "import", o.importFile,
              "  -i, --import FILE      import a list file before the addresses are added\n"),
      TextRow('e', "export", o.exportFile,
              "  -e, --export FILE      export the item list once the addresses are added\n"),
      TextRow('o', "out", o.outFile,
              "  -o, --out FILE.csv     package path, taken as if chosen with the change button (same rules and "
              "messages);\n"
              "                         default: the desktop default folder and time-stamped name\n"),
      FlagRow(0, "list-only", o.listOnly,
              "      --list-only        build (and export) the list, then stop without a run\n"),
      ChoiceRow<CliBrowser>(0, "browser", o.browser, {{"web", CliBrowser::Web}, {"fetch", CliBrowser::Fetch}},
                            "browser",
                            "      --browser MODE     web (default: the embedded browser engine) or fetch (plain "
                            "page fetch) for shop and\n"
                            "                         list pages\n"),
      ChoiceRow<CliLayout>(
          0, "layout", o.layout, {{"4", CliLayout::FourX}, {"5", CliLayout::FiveX}, {"new", CliLayout::Current}},
          "layout",
          "      --layout L         package layout: 4 (Taobao Assistant 4.X), 5 (5.X) or new (the current version:\n"
          "                         UTF-16, TAB-separated, 67 columns); default as options.ini says\n"),
      TextRow(0, "check-package", o.checkPackage,
              "      --check-package FILE.csv\n"
              "                         check a Taobao Assistant package (any of the three layouts) for what\n"
              "                         would hurt its import, one line per problem; exit 0 clean, 5 problems,\n"
              "                         2 unreadable (--portable-folder: the Windows folder it is made for)\n"),
      FlagRow(0, "check", o.checkServices,
              "      --check            ask every service of the start-up configuration once, as a run does, and\n"
              "                         print one line per service: its name, its address and what came (the\n"
              "                         reason when it fails); exit 0 when every service a run needs answers,\n"
              "                         2 otherwise\n"),
      {0, "check-item", OptionValue::Required,
       [&o](const std::string& value) -> std::string {
         if (value.empty() || !AllDigits(value)) return "--check-item wants an item id in digits";
         o.checkItem = value;
         o.checkServices = true;
         return {};
       },
       "      --check-item ID    with --check: ask for this known item and check each answer for what a run\n"
       "                         reads from it (without it only that each service answers)\n"},
      FlagRow('q', "quiet", o.quiet,
              "  -q, --quiet            nothing on standard output but errors and the final totals\n"),
  };
}

// The seller's options for this run, each over its options.ini value.
std::vector<OptionRow> SellerRows(CliOptions& o) {
  return {
      TextRow(0, "price-percent", o.pricePercent,
              "      --price-percent P  raise every price (item and SKUs) by P percent, e.g. 15 or 12.5\n"),
      TextRow(0, "price-add", o.priceAdd, "      --price-add YUAN   then add a fixed amount, e.g. 3.5\n"),
      ChoiceRow<std::string_view>(
          0, "price-round", o.priceRound, {{"none", "none"}, {"yuan", "yuan"}, {"0.9", "0.9"}, {"0.99", "0.99"}},
          "rounding",
          "      --price-round R    then round up: none, yuan, 0.9 or 0.99 (to the next price ending in .90/.99)\n"),
      TextRow(0, "price-floor", o.priceFloor,
              "      --price-floor YUAN no price below this; any --price-* option turns the price rule on\n"),
      FlagRow(0, "title-rules", o.titleRules,
              "      --title-rules      apply the rules of title-rules.txt in the data folder (old=>new replaces, a\n"
              "                         word alone removes): options/title-rules.txt beside the program, else\n"
              "                         ~/.config/juhuocang/options/title-rules.txt, or DIR/options/ with -d DIR\n"),
      FlagRow(0, "cut-long-titles", o.cutLongTitles,
              "      --cut-long-titles  cut a title over 60 GBK bytes (after the title rules) between characters\n"),
      FlagRow(0, "skip-duplicates", o.skipDuplicates,
              "      --skip-duplicates  leave out items already in the list when adding\n"),
      TextRow(0, "failed-list", o.failedList,
              "      --failed-list FILE after the run, write the items that failed or never started as a list file\n"
              "                         (give it to -i to pick up where the run stopped); addresses whose page\n"
              "                         could not be read are in it too\n"),
      FlagRow(0, "with-partial", o.withPartial,
              "      --with-partial     the failed list also names the items collected with parts missing\n"),
      TextRow(0, "portable-folder", o.portableFolder,
              "      --portable-folder D pictures in the descriptions refer to Windows folder D (e.g. "
              "'D:\\packages\\'),\n"
              "                         where the package will be copied for Taobao Assistant\n"),
      FlagRow(0, "zip", o.zip,
              "      --zip              also write the CSV and its picture folder as one zip file beside it\n"),
      FlagRow(0, "outer-id-from-source", o.outerIdFromSource,
              "      --outer-id-from-source\n"
              "                         the merchant code (outer_id) of every row is the source item's id\n"),
      TextRow(0, "postage-id", o.postageId,
              "      --postage-id N     your freight template id (postage_id) for every row\n"),
      {0, "location", OptionValue::Required,
       [&o](const std::string& value) -> std::string {
         const std::size_t slash = value.find('/');
         if (slash == std::string::npos)
           return "--location wants PROVINCE/CITY: the two names with a slash between them";
         o.locationProvince = value.substr(0, slash);
         o.locationCity = value.substr(slash + 1);
         return {};
       },
       "      --location P/C     province and city of every row instead of the source seller's\n"},
      TextRow(0, "shop-category", o.shopCategories,
              "      --shop-category IDS your shop category ids (seller_cids) for every row, e.g. 123,456\n"),
      {0, "proxy", OptionValue::Required,
       [&o](const std::string& value) -> std::string {
         if (!ParseProxyAddress(value)) return "--proxy wants an HTTP proxy as HOST:PORT or http://HOST:PORT";
         o.proxy = value;
         return {};
       },
       "      --proxy HOST:PORT  send every request (and the web engine) through this HTTP proxy, over the\n"
       "                         start-up configuration's [Network] Proxy\n"},
      FlagRow(0, "no-reuse", o.noReuse,
              "      --no-reuse         open a new connection for every request instead of keeping them alive\n"),
  };
}

// Every option, in the order --help shows them.
OptionTable CliTable(CliOptions& o) {
  OptionTable table{StartupFolderRows(o),
                    [&o](const std::string& argument) {
                      // A lone "-" is taken as an address too; it cannot be an option.
                      o.addresses.push_back(argument);
                      return std::string();
                    },
                    DoubleDash::EndsOptions};
  AppendRows(table.rows, RunRows(o));
  AppendRows(table.rows, SellerRows(o));
  AppendRows(table.rows, HelpAndVersionRows(o));
  return table;
}

}  // namespace

CliParseResult ParseCliArguments(const std::vector<std::string>& arguments) {
  CliOptions options;
  options.noArguments = arguments.empty();
  if (auto refusal = ParseOptions(arguments, CliTable(options))) return CliUsageError{std::move(*refusal)};
  return options;
}

CliParseResult ParseCliArguments(int argc, const char* const* argv) {
  return ParseCliArguments(ArgumentList(argc, argv));
}

std::string CliUsageText() {
  CliOptions unused;
  return "Usage: juhuocang-cli [OPTIONS] [ADDRESS...]\n"
         "Lists marketplace items and collects them into a Taobao Assistant data package.\n"
         "\n" +
         OptionHelp(StartupFolderRows(unused)) + OptionHelp(RunRows(unused)) +
         "\n"
         "Seller options (each over its options.ini value, for this run only):\n" +
         OptionHelp(SellerRows(unused)) + "\n" + OptionHelp(HelpAndVersionRows(unused)) +
         "\n"
         "Exit codes: 0 every item was collected (items lacking parts are counted, not fatal); 1 nothing was\n"
         "run (empty list, more than 1000 rows, a refused output path) or no item was collected; 2 usage or\n"
         "configuration errors (also an -o, --zip or --failed-list path that could not be written), and for\n"
         "--check a service the run needs that does not answer; 3 the package was written but something else\n"
         "asked for was not (the --zip file, the --failed-list file); 4 the package could not be written at its\n"
         "path (its rows are in the rescue file named, in the data folder's rescue/); 5 the package was written\n"
         "with the items collected, and others failed (each named with its step and reason). Where two apply,\n"
         "the graver one: 4, then 3, then 1, then 5.\n"
         "Ctrl-C stops the run and writes the rows gathered so far.\n";
}

}  // namespace jhc
