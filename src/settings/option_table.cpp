#include "settings/option_table.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>

#include "text/message_catalog.hpp"
#include "text/word_wrap.hpp"

namespace jhc {
namespace {

const OptionRow* FindLong(const OptionTable& table, std::string_view name) {
  for (const OptionRow& row : table.rows)
    if (row.longName == name) return &row;
  return nullptr;
}

const OptionRow* FindShort(const OptionTable& table, char name) {
  for (const OptionRow& row : table.rows)
    if (row.shortName != 0 && row.shortName == name) return &row;
  return nullptr;
}

std::string Shown(const OptionRow& row) {
  std::string text = "--" + std::string(row.longName);
  if (row.shortName != 0) text = "-" + std::string(1, row.shortName) + "/" + text;
  return text;
}

}  // namespace

std::optional<std::string> ParseOptions(const std::vector<std::string>& arguments, const OptionTable& table) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    if (!optionsEnded && arg == "--" && table.doubleDash == DoubleDash::EndsOptions) {
      optionsEnded = true;
      continue;
    }
    if (optionsEnded || arg.size() < 2 || arg[0] != '-' || arg == "--") {
      std::string refusal = table.takeOperand(arg);
      if (!refusal.empty()) return refusal;
      continue;
    }
    const OptionRow* row = nullptr;
    std::optional<std::string> inlineValue;
    if (arg[1] == '-') {
      std::string_view body = std::string_view(arg).substr(2);
      if (const std::size_t eq = body.find('='); eq != std::string_view::npos) {
        inlineValue = std::string(body.substr(eq + 1));
        body = body.substr(0, eq);
      }
      row = FindLong(table, body);
      if (row == nullptr) return TrArgs("unknown option --%1 (see --help)", {body});
      if (row->value == OptionValue::None && inlineValue) return TrArgs("option --%1 takes no value", {body});
    } else {
      row = FindShort(table, arg[1]);
      if (row == nullptr) return TrArgs("unknown option %1 (see --help)", {arg.substr(0, 2)});
      if (arg.size() > 2) {
        if (row->value == OptionValue::None) return TrArgs("option -%1 takes no value", {arg.substr(1, 1)});
        inlineValue = arg.substr(2);
      }
    }
    std::string value;
    if (row->value == OptionValue::Required) {
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < arguments.size()) {
        value = arguments[++i];
      } else {
        return TrArgs("option %1 needs a value", {Shown(*row)});
      }
      if (value.empty()) return TrArgs("option %1 needs a non-empty value", {Shown(*row)});
    }
    std::string refusal = row->take(value);
    if (!refusal.empty()) return refusal;
  }
  return std::nullopt;
}

std::vector<std::string> ArgumentList(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
  return arguments;
}

std::size_t HelpWidth() {
  winsize size{};
  if (isatty(STDOUT_FILENO) == 1 && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col >= 20)
    return size.ws_col;
  if (const char* columns = std::getenv("COLUMNS"); columns != nullptr && *columns != 0) {
    char* end = nullptr;
    const long n = std::strtol(columns, &end, 10);
    if (*end == 0 && n >= 20 && n <= 1000) return static_cast<std::size_t>(n);
  }
  return 80;
}

std::string OptionSynopsis(const OptionRow& row) {
  std::string text = row.shortName != 0 ? "-" + std::string(1, row.shortName) + ", " : "    ";
  text += "--" + std::string(row.longName);
  if (!row.valueName.empty()) text += " " + std::string(row.valueName);
  return text;
}

std::string OptionHelp(std::span<const OptionRow> rows, std::size_t width) {
  std::string text;
  for (const OptionRow& row : rows) {
    std::string line = "  " + OptionSynopsis(row);
    // Two spaces at least between the names and the text, so that one
    // could tell them apart.
    if (line.size() + 2 > kOptionHelpColumn) {
      text += line + "\n";
      line.clear();
    }
    line.append(kOptionHelpColumn - line.size(), ' ');
    text += line + WrapText(Tr(row.help), width, kOptionHelpColumn, kOptionHelpColumn);
  }
  return text;
}

void AppendRows(std::vector<OptionRow>& rows, std::vector<OptionRow> more) {
  for (OptionRow& row : more) rows.push_back(std::move(row));
}

}  // namespace jhc
