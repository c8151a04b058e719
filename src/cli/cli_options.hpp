#pragma once
// The command line of juhuocang-cli. Scripts depend on it: options are only
// ever added, never renamed. Texts are kept as the terminal gave them (UTF-8);
// the program converts them to GBK where they enter the core.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "settings/startup_arguments.hpp"

namespace jhc {

enum class CliMode { Single, List, Shop };
enum class CliBrowser { Web, Fetch };
enum class CliLayout { FourX, FiveX, Current };

// "--pages S-E" as typed; the page-range rules judge the numbers later, once
// the page count of the listing is known.
struct CliPageRange {
  std::string start;
  std::string end;
};

// The start-up arguments (-c, -d, --help, --version) mean what they mean
// for the desktop program; the rest is the terminal's own.
struct CliOptions : StartupArguments {
  CliMode mode = CliMode::Single;
  std::optional<CliPageRange> pages;
  std::optional<std::string> importFile;
  std::optional<std::string> exportFile;
  std::optional<std::string> outFile;
  bool listOnly = false;
  CliBrowser browser = CliBrowser::Web;
  bool quiet = false;
  std::optional<CliLayout> layout;  // over options.ini's [SAVE] type
  std::vector<std::string> addresses;
  // The seller's options for this run, over those of options.ini. Any price
  // option switches the price rule on.
  std::optional<std::string> pricePercent;
  std::optional<std::string> priceAdd;
  std::optional<std::string> priceRound;  // none | yuan | 0.9 | 0.99
  std::optional<std::string> priceFloor;
  bool titleRules = false;
  bool cutLongTitles = false;
  bool skipDuplicates = false;
  std::optional<std::string> failedList;
  bool withPartial = false;  // the failed list also names the items that lack parts
  std::optional<std::string> portableFolder;
  bool zip = false;
  // The listing defaults for this run, over those of options.ini.
  bool outerIdFromSource = false;
  std::optional<std::string> postageId;
  std::optional<std::string> locationProvince;  // --location PROVINCE/CITY
  std::optional<std::string> locationCity;
  std::optional<std::string> shopCategories;
  std::optional<std::string> proxy;         // over the start-up configuration's [Network] Proxy
  bool noReuse = false;                     // a new connection per request, over [Network] ReuseConnections
  bool noArguments = false;                 // the program was started without any argument
  std::optional<std::string> checkPackage;  // check this package instead of a run
  bool checkServices = false;               // --check: ask every service once instead of a run
  std::optional<std::string> checkItem;     // --check-item ID: the known item the check asks for
};

struct CliUsageError {
  std::string message;  // says what to fix
};

using CliParseResult = std::variant<CliOptions, CliUsageError>;

// Accepts "-c FILE", "-cFILE", "--config FILE" and "--config=FILE"; "--"
// ends the options. A later repeat of an option replaces the earlier value.
CliParseResult ParseCliArguments(const std::vector<std::string>& arguments);
CliParseResult ParseCliArguments(int argc, const char* const* argv);

// The --help text (translated), wrapped by words for a terminal of width
// columns.
std::string CliUsageText(std::size_t width = 80);

}  // namespace jhc
