#include "settings/startup_arguments.hpp"

namespace jhc {

std::vector<OptionRow> StartupFolderRows(StartupArguments& arguments) {
  return {
      {'c', "config", OptionValue::Required,
       [&arguments](const std::string& value) {
         arguments.configFile = value;
         return std::string();
       },
       kConfigOptionHelp},
      {'d', "data-dir", OptionValue::Required,
       [&arguments](const std::string& value) {
         arguments.dataDir = value;
         return std::string();
       },
       kDataDirOptionHelp},
  };
}

std::vector<OptionRow> HelpAndVersionRows(StartupArguments& arguments) {
  return {
      {'h', "help", OptionValue::None,
       [&arguments](const std::string&) {
         arguments.help = true;
         return std::string();
       },
       "  -h, --help             this text\n"},
      {0, "version", OptionValue::None,
       [&arguments](const std::string&) {
         arguments.version = true;
         return std::string();
       },
       "      --version          the program's version\n"},
  };
}

StartupArgumentsParse ParseStartupArguments(const std::vector<std::string>& arguments) {
  StartupArguments parsed;
  OptionTable table{StartupFolderRows(parsed),
                    [](const std::string& argument) {
                      return "unexpected argument '" + argument + "' (the desktop program takes only -c and -d)";
                    },
                    DoubleDash::IsOperand};
  AppendRows(table.rows, HelpAndVersionRows(parsed));
  if (auto refusal = ParseOptions(arguments, table)) return StartupArgumentsError{std::move(*refusal)};
  return parsed;
}

StartupArgumentsParse ParseStartupArguments(int argc, const char* const* argv) {
  return ParseStartupArguments(ArgumentList(argc, argv));
}

std::string DesktopUsageText() {
  StartupArguments unused;
  return "Usage: juhuocang [-c FILE] [-d DIR]\n"
         "The desktop program: collects marketplace items into a Taobao Assistant data package.\n"
         "\n" +
         OptionHelp(StartupFolderRows(unused)) + OptionHelp(HelpAndVersionRows(unused));
}

}  // namespace jhc
