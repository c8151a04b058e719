#include "settings/startup_arguments.hpp"

#include <string_view>

namespace jhc {
namespace {

enum class Option { Config, DataDir, Help, Version };

struct OptionName {
  Option option;
  char shortName;  // 0 when there is none
  std::string_view longName;
  bool takesValue;
};

constexpr OptionName kOptions[] = {
    {Option::Config, 'c', "config", true},
    {Option::DataDir, 'd', "data-dir", true},
    {Option::Help, 'h', "help", false},
    {Option::Version, 0, "version", false},
};

std::string Shown(const OptionName& name) {
  std::string text = "--" + std::string(name.longName);
  if (name.shortName != 0) text = "-" + std::string(1, name.shortName) + "/" + text;
  return text;
}

}  // namespace

StartupArgumentsParse ParseStartupArguments(const std::vector<std::string>& arguments) {
  StartupArguments parsed;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    if (arg.size() < 2 || arg[0] != '-' || arg == "--")
      return StartupArgumentsError{"unexpected argument '" + arg + "' (the desktop program takes only -c and -d)"};
    const OptionName* found = nullptr;
    std::optional<std::string> inlineValue;
    if (arg[1] == '-') {
      std::string_view body = std::string_view(arg).substr(2);
      if (const std::size_t eq = body.find('='); eq != std::string_view::npos) {
        inlineValue = std::string(body.substr(eq + 1));
        body = body.substr(0, eq);
      }
      for (const OptionName& name : kOptions)
        if (name.longName == body) found = &name;
      if (found == nullptr) return StartupArgumentsError{"unknown option --" + std::string(body) + " (see --help)"};
      if (!found->takesValue && inlineValue)
        return StartupArgumentsError{"option --" + std::string(body) + " takes no value"};
    } else {
      for (const OptionName& name : kOptions)
        if (name.shortName != 0 && name.shortName == arg[1]) found = &name;
      if (found == nullptr) return StartupArgumentsError{"unknown option " + arg.substr(0, 2) + " (see --help)"};
      if (arg.size() > 2) {
        if (!found->takesValue) return StartupArgumentsError{"option -" + std::string(1, arg[1]) + " takes no value"};
        inlineValue = arg.substr(2);
      }
    }
    std::string value;
    if (found->takesValue) {
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < arguments.size()) {
        value = arguments[++i];
      } else {
        return StartupArgumentsError{"option " + Shown(*found) + " needs a value"};
      }
      if (value.empty()) return StartupArgumentsError{"option " + Shown(*found) + " needs a non-empty value"};
    }
    switch (found->option) {
      case Option::Config:
        parsed.configFile = value;
        break;
      case Option::DataDir:
        parsed.dataDir = value;
        break;
      case Option::Help:
        parsed.help = true;
        break;
      case Option::Version:
        parsed.version = true;
        break;
    }
  }
  return parsed;
}

StartupArgumentsParse ParseStartupArguments(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
  return ParseStartupArguments(arguments);
}

std::string DesktopUsageText() {
  return std::string(
             "Usage: juhuocang [-c FILE] [-d DIR]\n"
             "The desktop program: collects marketplace items into a Taobao Assistant data package.\n"
             "\n") +
         kConfigOptionHelp + kDataDirOptionHelp +
         "  -h, --help             this text\n"
         "      --version          the program's version\n";
}

}  // namespace jhc
