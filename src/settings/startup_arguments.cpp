#include "settings/startup_arguments.hpp"

#include "text/word_wrap.hpp"

namespace jhc {

std::vector<OptionRow> StartupFolderRows(StartupArguments& arguments) {
  return {
      {'c', "config", OptionValue::Required, "FILE",
       [&arguments](const std::string& value) {
         arguments.configFile = value;
         return std::string();
       },
       kConfigOptionHelp},
      {'d', "data-dir", OptionValue::Required, "DIR",
       [&arguments](const std::string& value) {
         arguments.dataDir = value;
         return std::string();
       },
       kDataDirOptionHelp},
  };
}

std::vector<OptionRow> HelpAndVersionRows(StartupArguments& arguments) {
  return {
      {'h',
       "help",
       OptionValue::None,
       {},
       [&arguments](const std::string&) {
         arguments.help = true;
         return std::string();
       },
       NoTr("this text")},
      {0,
       "version",
       OptionValue::None,
       {},
       [&arguments](const std::string&) {
         arguments.version = true;
         return std::string();
       },
       NoTr("the program's version")},
  };
}

StartupArgumentsParse ParseStartupArguments(const std::vector<std::string>& arguments) {
  StartupArguments parsed;
  OptionTable table{StartupFolderRows(parsed),
                    [](const std::string& argument) {
                      return TrArgs("unexpected argument '%1' (the desktop program takes only -c and -d)", {argument});
                    },
                    DoubleDash::IsOperand};
  AppendRows(table.rows, HelpAndVersionRows(parsed));
  if (auto refusal = ParseOptions(arguments, table)) return StartupArgumentsError{std::move(*refusal)};
  return parsed;
}

StartupArgumentsParse ParseStartupArguments(int argc, const char* const* argv) {
  return ParseStartupArguments(ArgumentList(argc, argv));
}

std::string DesktopUsageText(std::size_t width) {
  StartupArguments unused;
  return std::string(Tr("Usage: juhuocang [-c FILE] [-d DIR]")) + "\n" +
         WrapText(Tr("The desktop program: collects marketplace items into a Taobao Assistant data package."), width,
                  0) +
         "\n" + OptionHelp(StartupFolderRows(unused), width) + OptionHelp(HelpAndVersionRows(unused), width);
}

}  // namespace jhc
