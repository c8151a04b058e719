#include "cli/cli_options.hpp"

#include "settings/startup_arguments.hpp"
#include "settings/startup_config.hpp"

namespace jhc {
namespace {

struct OptionDef {
  char shortName;  // 0 when there is none
  std::string_view longName;
  bool takesValue;
};

constexpr OptionDef kOptions[] = {
    {'c', "config", true},      {'d', "data-dir", true},      {'m', "mode", true},
    {0, "pages", true},         {'i', "import", true},        {'e', "export", true},
    {'o', "out", true},         {0, "list-only", false},      {0, "browser", true},
    {'q', "quiet", false},      {'h', "help", false},         {0, "version", false},
    {0, "price-percent", true}, {0, "price-add", true},       {0, "price-round", true},
    {0, "price-floor", true},   {0, "title-rules", false},    {0, "skip-duplicates", false},
    {0, "failed-list", true},   {0, "portable-folder", true}, {0, "zip", false},
    {0, "proxy", true},
};

const OptionDef* FindLong(std::string_view name) {
  for (const OptionDef& def : kOptions)
    if (def.longName == name) return &def;
  return nullptr;
}

const OptionDef* FindShort(char name) {
  for (const OptionDef& def : kOptions)
    if (def.shortName != 0 && def.shortName == name) return &def;
  return nullptr;
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Returns an error message, or empty text when the value was taken.
std::string Apply(CliOptions& options, const OptionDef& def, const std::string& value) {
  const std::string_view name = def.longName;
  if (name == "config") {
    options.configFile = value;
  } else if (name == "data-dir") {
    options.dataDir = value;
  } else if (name == "mode") {
    if (value == "single")
      options.mode = CliMode::Single;
    else if (value == "list")
      options.mode = CliMode::List;
    else if (value == "shop")
      options.mode = CliMode::Shop;
    else
      return "unknown mode '" + value + "': use single, list or shop";
  } else if (name == "pages") {
    const std::size_t dash = value.find('-');
    if (dash == std::string::npos || !AllDigits(value.substr(0, dash)) || !AllDigits(value.substr(dash + 1)))
      return "--pages wants START-END with two page numbers, for example --pages 1-30";
    options.pages = CliPageRange{value.substr(0, dash), value.substr(dash + 1)};
  } else if (name == "import") {
    options.importFile = value;
  } else if (name == "export") {
    options.exportFile = value;
  } else if (name == "out") {
    options.outFile = value;
  } else if (name == "list-only") {
    options.listOnly = true;
  } else if (name == "browser") {
    if (value == "web")
      options.browser = CliBrowser::Web;
    else if (value == "fetch")
      options.browser = CliBrowser::Fetch;
    else
      return "unknown browser '" + value + "': use web or fetch";
  } else if (name == "quiet") {
    options.quiet = true;
  } else if (name == "help") {
    options.help = true;
  } else if (name == "version") {
    options.version = true;
  } else if (name == "price-percent") {
    options.pricePercent = value;
  } else if (name == "price-add") {
    options.priceAdd = value;
  } else if (name == "price-round") {
    if (value != "none" && value != "yuan" && value != "0.9" && value != "0.99")
      return "unknown rounding '" + value + "': use none, yuan, 0.9 or 0.99";
    options.priceRound = value;
  } else if (name == "price-floor") {
    options.priceFloor = value;
  } else if (name == "title-rules") {
    options.titleRules = true;
  } else if (name == "skip-duplicates") {
    options.skipDuplicates = true;
  } else if (name == "failed-list") {
    options.failedList = value;
  } else if (name == "portable-folder") {
    options.portableFolder = value;
  } else if (name == "zip") {
    options.zip = true;
  } else if (name == "proxy") {
    if (!ParseProxyAddress(value)) return "--proxy wants an HTTP proxy as HOST:PORT or http://HOST:PORT";
    options.proxy = value;
  }
  return {};
}

std::string Shown(const OptionDef& def) {
  std::string text = "--" + std::string(def.longName);
  if (def.shortName != 0) text = "-" + std::string(1, def.shortName) + "/" + text;
  return text;
}

}  // namespace

CliParseResult ParseCliArguments(const std::vector<std::string>& arguments) {
  CliOptions options;
  options.noArguments = arguments.empty();
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      // A lone "-" is taken as an address too; it cannot be an option.
      options.addresses.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    const OptionDef* def = nullptr;
    std::optional<std::string> inlineValue;
    if (arg[1] == '-') {
      std::string_view body = std::string_view(arg).substr(2);
      const std::size_t eq = body.find('=');
      if (eq != std::string_view::npos) {
        inlineValue = std::string(body.substr(eq + 1));
        body = body.substr(0, eq);
      }
      def = FindLong(body);
      if (def == nullptr) return CliUsageError{"unknown option --" + std::string(body) + " (see --help)"};
      if (!def->takesValue && inlineValue) return CliUsageError{"option --" + std::string(body) + " takes no value"};
    } else {
      def = FindShort(arg[1]);
      if (def == nullptr) return CliUsageError{"unknown option " + arg.substr(0, 2) + " (see --help)"};
      if (arg.size() > 2) {
        if (!def->takesValue) return CliUsageError{"option -" + std::string(1, arg[1]) + " takes no value"};
        inlineValue = arg.substr(2);
      }
    }
    std::string value;
    if (def->takesValue) {
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < arguments.size()) {
        value = arguments[++i];
      } else {
        return CliUsageError{"option " + Shown(*def) + " needs a value"};
      }
      if (value.empty()) return CliUsageError{"option " + Shown(*def) + " needs a non-empty value"};
    }
    std::string error = Apply(options, *def, value);
    if (!error.empty()) return CliUsageError{std::move(error)};
  }
  return options;
}

CliParseResult ParseCliArguments(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
  return ParseCliArguments(arguments);
}

std::string CliUsageText() {
  return std::string(
             "Usage: juhuocang-cli [OPTIONS] [ADDRESS...]\n"
             "Lists marketplace items and collects them into a Taobao Assistant data package.\n"
             "\n") +
         kConfigOptionHelp + kDataDirOptionHelp +
         "  -m, --mode MODE        single | list | shop: the collection mode for every ADDRESS (default single)\n"
         "      --pages S-E        page range for a listing of more than 35 pages, checked by the page-range rules;\n"
         "                         without it such a listing is refused with a clear message and exit code 2\n"
         "  -i, --import FILE      import a list file before the addresses are added\n"
         "  -e, --export FILE      export the item list once the addresses are added\n"
         "  -o, --out FILE.csv     package path, taken as if chosen with the change button (same rules and messages);\n"
         "                         default: the desktop default folder and time-stamped name\n"
         "      --list-only        build (and export) the list, then stop without a run\n"
         "      --browser MODE     web (default: the embedded browser engine) or fetch (plain page fetch) for shop "
         "and\n"
         "                         list pages\n"
         "  -q, --quiet            nothing on standard output but errors and the final totals\n"
         "\n"
         "Seller options (each over its options.ini value, for this run only):\n"
         "      --price-percent P  raise every price (item and SKUs) by P percent, e.g. 15 or 12.5\n"
         "      --price-add YUAN   then add a fixed amount, e.g. 3.5\n"
         "      --price-round R    then round up: none, yuan, 0.9 or 0.99 (to the next price ending in .90/.99)\n"
         "      --price-floor YUAN no price below this; any --price-* option turns the price rule on\n"
         "      --title-rules      apply title-rules.txt of the data folder (old=>new replaces, a word alone removes)\n"
         "      --skip-duplicates  leave out items already in the list when adding\n"
         "      --failed-list FILE after the run, write the items that failed or never started as a list file\n"
         "                         (give it to -i to pick up where the run stopped)\n"
         "      --portable-folder D pictures in the descriptions refer to Windows folder D (e.g. 'D:\\packages\\'),\n"
         "                         where the package will be copied for Taobao Assistant\n"
         "      --zip              also write the CSV and its picture folder as one zip file beside it\n"
         "      --proxy HOST:PORT  send every request (and the web engine) through this HTTP proxy, over the\n"
         "                         start-up configuration's [Network] Proxy\n"
         "\n"
         "  -h, --help             this text\n"
         "      --version          the program's version\n"
         "\n"
         "Exit codes: 0 the package was written (failed items are counted, not fatal); 1 nothing was run (empty\n"
         "list, more than 1000 rows, a refused output path); 2 usage or configuration errors.\n"
         "Ctrl-C stops the run and writes the rows gathered so far.\n";
}

}  // namespace jhc
