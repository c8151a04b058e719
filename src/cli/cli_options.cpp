/*
 * Describes the command line as rows, each holding an option's names, its kind of value, its help
 * text and a callback that stores the value. ParseCliArguments and CliUsageText draw on the same
 * row functions, so what is accepted and what is shown stay in step. A callback returns an empty
 * string when it took the value and the text of the refusal otherwise. The callbacks write through
 * references into one CliOptions, which therefore has to outlive its rows.
 */
#include "cli/cli_options.hpp"

#include <utility>

#include "settings/option_table.hpp"
#include "settings/startup_config.hpp"
#include "text/all_digits.hpp"
#include "text/message_catalog.hpp"
#include "text/word_wrap.hpp"

namespace jhc {
namespace {

// An option whose value is kept as given.
OptionRow TextRow(char shortName, std::string_view longName, std::string_view valueName,
                  std::optional<std::string>& field, const char* help) {
  // The text is not judged here, so a value that has rules is checked by whoever uses it, as
  // ApplySellerArguments does for the seller options. Should the callback run twice, the later
  // value replaces the earlier one.
  return {shortName,
          longName,
          OptionValue::Required,
          valueName,
          [&field](const std::string& value) {
            field = value;
            return std::string();
          },
          help};
}

// An option without a value that switches flag on.
OptionRow FlagRow(char shortName, std::string_view longName, bool& flag, const char* help) {
  // The callback can only set the flag, so no later argument handled by such a row switches it off
  // again.
  return {shortName,
          longName,
          OptionValue::None,
          {},
          [&flag](const std::string&) {
            flag = true;
            return std::string();
          },
          help};
}

// An option whose value is one of a few words, each standing for what the
// field takes.
template <class Value, class Field>
OptionRow ChoiceRow(char shortName, std::string_view longName, std::string_view valueName, Field& field,
                    std::vector<std::pair<std::string_view, Value>> words, const char* what, const char* help) {
  // The callback runs after this function has returned, so it owns the list of words. The words
  // themselves and what are only pointed to and must outlive the row; the callers pass string
  // literals.
  return {shortName,
          longName,
          OptionValue::Required,
          valueName,
          [&field, words = std::move(words), what](const std::string& value) -> std::string {
            for (const auto& [word, meaning] : words) {
              // Words are compared exactly, so "Shop" is not taken for "shop".
              if (word != value) continue;
              field = meaning;
              return {};
            }
            std::string choices;
            for (std::size_t i = 0; i < words.size(); ++i) {
              // Commas separate the words except before the last, so the mode row reads "single,
              // list or shop" in its refusal.
              if (i > 0) choices += i + 1 == words.size() ? Tr(" or ") : ", ";
              choices += words[i].first;
            }
            // what is translated only here, when the message is built, so callers hand over the
            // untranslated word.
            return TrArgs("unknown %1 '%2': use %3", {Tr(what), value, choices});
          },
          help};
}

// What a run does, after -c and -d.
std::vector<OptionRow> RunRows(CliOptions& o) {
  // The order of the rows is the order in which the help shows them. Each row refers to a field of
  // o, so o must stay in place as long as the rows are in use.
  return {
      ChoiceRow<CliMode>('m', "mode", "MODE", o.mode,
                         {{"single", CliMode::Single}, {"list", CliMode::List}, {"shop", CliMode::Shop}}, NoTr("mode"),
                         NoTr("single | list | shop: the collection mode for every ADDRESS (default single)")),
      {0, "pages", OptionValue::Required, "S-E",
       [&o](const std::string& value) -> std::string {
         // The text is split at the first dash: "1-30" gives "1" and "30", while "1-2-3" is
         // refused because "2-3" is not all digits. The two numbers stay text, and whether they
         // suit a listing is decided only when CliDialogs::askPageRange puts them to the rules
         // with the listing's page count.
         const std::size_t dash = value.find('-');
         if (dash == std::string::npos || !AllDigits(value.substr(0, dash)) || !AllDigits(value.substr(dash + 1)))
           return Tr("--pages wants START-END with two page numbers, for example --pages 1-30");
         o.pages = CliPageRange{value.substr(0, dash), value.substr(dash + 1)};
         return {};
       },
       NoTr("page range for a listing of more than 35 pages, checked by the page-range rules; without it such a "
            "listing is refused with a clear message and exit code 2")},
      TextRow('i', "import", "FILE", o.importFile, NoTr("import a list file before the addresses are added")),
      TextRow('e', "export", "FILE", o.exportFile, NoTr("export the item list once the addresses are added")),
      TextRow('o', "out", "FILE.csv", o.outFile,
              NoTr("package path, taken as if chosen with the change button (same rules and messages); default: "
                   "the desktop default folder and time-stamped name")),
      FlagRow(0, "list-only", o.listOnly, NoTr("build (and export) the list, then stop without a run")),
      ChoiceRow<CliBrowser>(0, "browser", "MODE", o.browser, {{"web", CliBrowser::Web}, {"fetch", CliBrowser::Fetch}},
                            NoTr("browser"),
                            NoTr("web (default: the embedded browser engine) or fetch (plain page fetch) for shop "
                                 "and list pages")),
      ChoiceRow<CliLayout>(
          0, "layout", "L", o.layout, {{"4", CliLayout::FourX}, {"5", CliLayout::FiveX}, {"new", CliLayout::Current}},
          NoTr("layout"),
          NoTr("package layout: 4 (Taobao Assistant 4.X), 5 (5.X) or new (the current version: UTF-16, "
               "TAB-separated, 67 columns); default as options.ini says")),
      TextRow(0, "check-package", "FILE.csv", o.checkPackage,
              NoTr("check a Taobao Assistant package (any of the three layouts) for what would hurt its import, one "
                   "line per problem; exit 0 clean, 5 problems, 2 unreadable (--portable-folder: the Windows folder "
                   "it is made for)")),
      FlagRow(0, "check", o.checkServices,
              NoTr("ask every service of the start-up configuration once, as a run does, and print one line per "
                   "service: its name, its address and what came (the reason when it fails); exit 0 when every "
                   "service a run needs answers, 2 otherwise")),
      {0, "check-item", OptionValue::Required, "ID",
       [&o](const std::string& value) -> std::string {
         // The empty value is tested on its own, so the refusal does not depend on how AllDigits
         // treats a text without characters.
         if (value.empty() || !AllDigits(value)) return Tr("--check-item wants an item id in digits");
         o.checkItem = value;
         // Asking for an item implies the service check, so --check-item works without --check
         // beside it.
         o.checkServices = true;
         return {};
       },
       NoTr("with --check: ask for this known item and check each answer for what a run reads from it (without it "
            "only that each service answers)")},
      FlagRow('q', "quiet", o.quiet, NoTr("nothing on standard output but errors and the final totals")),
  };
}

// The seller's options for this run, each over its options.ini value.
std::vector<OptionRow> SellerRows(CliOptions& o) {
  // Options with a value stay unset until they are given, which is how ApplySellerArguments knows
  // to keep the saved value. Amounts and percentages are stored as typed and judged there, after
  // merging with the saved options, so a bad one is refused after parsing and not during it.
  return {
      TextRow(0, "price-percent", "P", o.pricePercent,
              NoTr("raise every price (item and SKUs) by P percent, e.g. 15 or 12.5")),
      TextRow(0, "price-add", "YUAN", o.priceAdd, NoTr("then add a fixed amount, e.g. 3.5")),
      ChoiceRow<std::string_view>(
          0, "price-round", "R", o.priceRound, {{"none", "none"}, {"yuan", "yuan"}, {"0.9", "0.9"}, {"0.99", "0.99"}},
          NoTr("rounding"), NoTr("then round up: none, yuan, 0.9 or 0.99 (to the next price ending in .90/.99)")),
      TextRow(0, "price-floor", "YUAN", o.priceFloor,
              NoTr("no price below this; any --price-* option turns the price rule on")),
      FlagRow(0, "title-rules", o.titleRules,
              NoTr("apply the rules of title-rules.txt in the data folder (old=>new replaces, a word alone "
                   "removes): options/title-rules.txt beside the program, else "
                   "~/.config/juhuocang/options/title-rules.txt, or DIR/options/ with -d DIR")),
      FlagRow(0, "cut-long-titles", o.cutLongTitles,
              NoTr("cut a title over 60 GBK bytes (after the title rules) between characters")),
      FlagRow(0, "skip-duplicates", o.skipDuplicates, NoTr("leave out items already in the list when adding")),
      TextRow(0, "failed-list", "FILE", o.failedList,
              NoTr("after the run, write the items that failed or never started as a list file (give it to -i to "
                   "pick up where the run stopped); addresses whose page could not be read are in it too")),
      FlagRow(0, "with-partial", o.withPartial,
              NoTr("the failed list also names the items collected with parts missing")),
      TextRow(0, "portable-folder", "D", o.portableFolder,
              NoTr("pictures in the descriptions refer to Windows folder D (e.g. 'D:\\packages\\'), where the "
                   "package will be copied for Taobao Assistant")),
      FlagRow(0, "zip", o.zip, NoTr("also write the CSV and its picture folder as one zip file beside it")),
      FlagRow(0, "outer-id-from-source", o.outerIdFromSource,
              NoTr("the merchant code (outer_id) of every row is the source item's id")),
      TextRow(0, "postage-id", "N", o.postageId, NoTr("your freight template id (postage_id) for every row")),
      {0, "location", OptionValue::Required, "P/C",
       [&o](const std::string& value) -> std::string {
         // Only the first slash divides: "A/B/C" gives the province "A" and the city "B/C". A half
         // left empty still counts as given, so "A/" puts an empty city over the saved one.
         const std::size_t slash = value.find('/');
         if (slash == std::string::npos)
           return Tr("--location wants PROVINCE/CITY: the two names with a slash between them");
         o.locationProvince = value.substr(0, slash);
         o.locationCity = value.substr(slash + 1);
         return {};
       },
       NoTr("province and city of every row instead of the source seller's")},
      TextRow(0, "shop-category", "IDS", o.shopCategories,
              NoTr("your shop category ids (seller_cids) for every row, e.g. 123,456")),
      {0, "proxy", OptionValue::Required, "HOST:PORT",
       [&o](const std::string& value) -> std::string {
         // Parsed here only to refuse bad input early. The text itself is kept and RunCli parses
         // it again, dereferencing the result without a test, so this check must not be loosened
         // on its own.
         if (!ParseProxyAddress(value)) return Tr("--proxy wants an HTTP proxy as HOST:PORT or http://HOST:PORT");
         o.proxy = value;
         return {};
       },
       NoTr("send every request (and the web engine) through this HTTP proxy, over the start-up configuration's "
            "[Network] Proxy")},
      FlagRow(0, "no-reuse", o.noReuse, NoTr("open a new connection for every request instead of keeping them alive")),
  };
}

// Every option, in the order --help shows them.
OptionTable CliTable(CliOptions& o) {
  // Arguments that are not options go to the addresses in the order given, and RunCli adds them to
  // the list in that order. Their callback refuses nothing; whether an address is of any use shows
  // only when the session tries to add it.
  OptionTable table{StartupFolderRows(o),
                    [&o](const std::string& argument) {
                      // A lone "-" is taken as an address too; it cannot be an option.
                      o.addresses.push_back(argument);
                      return std::string();
                    },
                    DoubleDash::EndsOptions};
  // CliUsageText puts the same row functions together on its own, so a new group of rows has to be
  // added in both places, or its options would work without being shown in the help.
  AppendRows(table.rows, RunRows(o));
  AppendRows(table.rows, SellerRows(o));
  AppendRows(table.rows, HelpAndVersionRows(o));
  return table;
}

}  // namespace

CliParseResult ParseCliArguments(const std::vector<std::string>& arguments) {
  // The table is a temporary that refers to this local object, and it is gone before options is
  // returned, so no row outlives what it writes to. After a refusal the partly filled options are
  // dropped and only the message is returned.
  CliOptions options;
  // Noted before parsing, because RunCli adds the usage text to a failed start only when nothing
  // at all was typed.
  options.noArguments = arguments.empty();
  if (auto refusal = ParseOptions(arguments, CliTable(options))) return CliUsageError{std::move(*refusal)};
  return options;
}

// Only turns argc and argv into a list of strings; the parsing is left to the overload above, so
// both give the same result for the same arguments.
CliParseResult ParseCliArguments(int argc, const char* const* argv) {
  return ParseCliArguments(ArgumentList(argc, argv));
}

std::string CliUsageText(std::size_t width) {
  // The row functions need a CliOptions to refer to even when only their texts are wanted; nothing
  // is parsed into this one.
  CliOptions unused;
  // Takes the untranslated text and translates it before wrapping, since the line breaks have to
  // fit the translated words.
  const auto paragraph = [width](const char* text) { return WrapText(Tr(text), width, 0); };
  // The exit codes are spelled out in this text and defined as constants in cli_app.hpp, with
  // nothing tying the two together. A change to a code, or to the order in which the graver one
  // wins, has to be made in both, and in the translations of this paragraph.
  return paragraph(NoTr("Usage: juhuocang-cli [OPTIONS] [ADDRESS...]")) +
         paragraph(NoTr("Lists marketplace items and collects them into a Taobao Assistant data package.")) + "\n" +
         OptionHelp(StartupFolderRows(unused), width) + OptionHelp(RunRows(unused), width) + "\n" +
         paragraph(NoTr("Seller options (each over its options.ini value, for this run only):")) +
         OptionHelp(SellerRows(unused), width) + "\n" + OptionHelp(HelpAndVersionRows(unused), width) + "\n" +
         paragraph(NoTr("Exit codes: 0 every item was collected (items lacking parts are counted, not fatal); 1 "
                        "nothing was run (empty list, more than 1000 rows, a refused output path) or no item was "
                        "collected; 2 usage or configuration errors (also an -o, --zip or --failed-list path that "
                        "could not be written), and for --check a service the run needs that does not answer; 3 the "
                        "package was written but something else asked for was not (the --zip file, the "
                        "--failed-list file); 4 the package could not be written at its path (its rows are in the "
                        "rescue file named, in the data folder's rescue/); 5 the package was written with the items "
                        "collected, and others failed (each named with its step and reason). Where two apply, the "
                        "graver one: 4, then 3, then 1, then 5.")) +
         paragraph(NoTr("Ctrl-C stops the run and writes the rows gathered so far."));
}

}  // namespace jhc
