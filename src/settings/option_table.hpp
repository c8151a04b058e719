#pragma once
// The command-line parser of both programs: a table of options, one row
// each, and one reading of the argument forms. "-c FILE", "-cFILE",
// "--config FILE" and "--config=FILE" are one option; a later repeat
// replaces the earlier value; short options are never bundled. Texts stay
// as the terminal gave them (UTF-8).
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
  // Takes the value (empty for an option without one); returns what is
  // wrong with it, or empty text when it was taken.
  std::function<std::string(const std::string& value)> take;
  std::string_view help;  // its lines of --help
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

// The help lines of the rows, in their order.
std::string OptionHelp(std::span<const OptionRow> rows);

// Rows appended to rows.
void AppendRows(std::vector<OptionRow>& rows, std::vector<OptionRow> more);

}  // namespace jhc
