#pragma once
// The command-line parser of both programs: a table of options, one row
// each, and one reading of the argument forms. "-c FILE", "-cFILE",
// "--config FILE" and "--config=FILE" are one option; a later repeat
// replaces the earlier value; short options are never bundled. Texts stay
// as the terminal gave them (UTF-8).
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace jhc {

enum class OptionValue { None, Required };

struct OptionRow {
  char shortName;  // 0 when there is none
  std::string_view longName;
  OptionValue value;
  std::string_view valueName;  // what --help calls the value ("FILE"); empty for an option without one
  // Takes the value (empty for an option without one); returns what is
  // wrong with it, or empty text when it was taken.
  std::function<std::string(const std::string& value)> take;
  // What it does in --help: one paragraph of English, no line breaks,
  // translated through the catalogue and wrapped when shown.
  const char* help;
};

enum class DoubleDash {
  EndsOptions,  // "--" ends the options: what follows is operands
  IsOperand,    // "--" is an argument like any other non-option
};

struct OptionTable {
  std::vector<OptionRow> rows;
  // Each argument that is no option ("-" alone included); returns the
  // refusal, or empty text when it was taken.
  std::function<std::string(const std::string& argument)> takeOperand;
  DoubleDash doubleDash = DoubleDash::EndsOptions;
};

// Nothing when every argument was taken, otherwise what to fix.
std::optional<std::string> ParseOptions(const std::vector<std::string>& arguments, const OptionTable& table);

// argv without the program's name.
std::vector<std::string> ArgumentList(int argc, const char* const* argv);

// The help lines of the rows, in their order, for a terminal of width
// columns: the option's names and value from the second column, what it
// does (translated) from column kOptionHelpColumn, or below them when they
// are longer, wrapped by words.
inline constexpr std::size_t kOptionHelpColumn = 25;
std::string OptionHelp(std::span<const OptionRow> rows, std::size_t width = 80);
// The columns --help is wrapped to: the terminal's when standard output is
// one, else COLUMNS, else 80.
std::size_t HelpWidth();
// A row's names and value as --help shows them: "-c, --config FILE".
std::string OptionSynopsis(const OptionRow& row);

// Rows appended to rows.
void AppendRows(std::vector<OptionRow>& rows, std::vector<OptionRow> more);

}  // namespace jhc
