// The start-up configuration and its credentials file over hostile texts: a
// load either gives a complete configuration or one error, and no secret of
// the credentials file ever shows in an error message or a printed pair.
#include <sys/stat.h>

#include <cctype>
#include <cstdint>
#include <sstream>
#include <string>

#include "settings/service_endpoints.hpp"
#include "settings/startup_config.hpp"
#include "support/fuzz_support.hpp"

using namespace jhc;

namespace {

// The secrets of the well-formed-looking lines of a credentials text.
std::vector<std::string> SecretsOf(std::string_view text) {
  std::vector<std::string> secrets;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
      std::string_view secret = line.substr(colon + 1);
      while (!secret.empty() && (secret.back() == '\r' || secret.back() == ' ' || secret.back() == '\t'))
        secret.remove_suffix(1);
      // Only texts that no message template or file name could hold by
      // chance count as secrets: at least eight letters and digits, a digit
      // among them.
      bool alnum = secret.size() >= 8;
      bool digit = false;
      for (const char c : secret) {
        alnum = alnum && std::isalnum(static_cast<unsigned char>(c));
        digit = digit || std::isdigit(static_cast<unsigned char>(c));
      }
      if (alnum && digit) secrets.emplace_back(secret);
    }
    start = end + 1;
  }
  return secrets;
}

bool Clean(std::string_view s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
  return !s.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts = fuzz::SplitParts(data, size, 2);
  const std::string& config = parts[0];
  const std::string& credentials = parts[1];
  // File names stay inside the scratch folder: a named device or pipe would
  // only measure the machine.
  std::size_t lineStart = 0;
  while (lineStart < config.size()) {
    std::size_t lineEnd = config.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = config.size();
    const std::string_view line = std::string_view(config).substr(lineStart, lineEnd - lineStart);
    if (line.find("File") != std::string_view::npos &&
        (line.find('/') != std::string_view::npos || line.find("..") != std::string_view::npos))
      return 0;
    lineStart = lineEnd + 1;
  }

  const std::filesystem::path folder = fuzz::ScratchFolder();
  const std::filesystem::path configFile = folder / "startup.ini";
  const std::filesystem::path keysFile = folder / "keys";
  fuzz::WriteScratchFile(configFile, config);
  fuzz::WriteScratchFile(keysFile, credentials);
  ::chmod(keysFile.c_str(), 0600);

  const StartupConfigLoad load = LoadStartupConfig(configFile);
  const std::vector<std::string> secrets = SecretsOf(credentials);
  if (load.ok()) {
    const StartupConfig& c = *load.config;
    fuzz::Check(c.credentials.size() >= kMinimumCredentials, "a configuration with fewer than two pairs");
    for (const ServiceEndpoint& endpoint : ServiceEndpoints())
      fuzz::Check(Clean(c.endpoints.*endpoint.field), "a required endpoint is empty or holds blanks",
                  std::string(endpoint.name));
    for (const ServiceCredential& pair : c.credentials) {
      fuzz::Check(Clean(pair.appKey) && Clean(pair.appSecret.reveal()), "a pair with an empty or blank part");
      // The printed pair does not depend on its secret at all.
      std::ostringstream printed;
      std::ostringstream other;
      printed << pair;
      other << ServiceCredential{pair.appKey, SecretText(pair.appSecret.reveal() + "x")};
      fuzz::Check(printed.str() == other.str(), "a printed pair shows its secret", printed.str());
    }
  } else {
    fuzz::Check(!load.error.message.empty(), "an error without a message");
    for (const std::string& secret : secrets) {
      if (config.find(secret) != std::string::npos || folder.string().find(secret) != std::string::npos) continue;
      fuzz::Check(load.error.message.find(secret) == std::string::npos, "an error message shows a secret",
                  load.error.message);
    }
  }

  // The credentials parser alone agrees with the load about the pairs.
  CredentialList pairs;
  const std::optional<StartupConfigError> error = ParseCredentials(credentials, keysFile, pairs);
  fuzz::Check(error.has_value() == pairs.empty(), "a parse both failed and gave pairs, or neither");
  const bool namesOnlyKeys =
      config.find("File=keys\n") != std::string::npos && config.find("File") == config.rfind("File");
  if (load.ok() && namesOnlyKeys) {
    fuzz::Check(!error && pairs.size() == load.config->credentials.size(), "parse and load disagree on the pairs");
  }
  for (const std::string& secret : secrets) {
    if (!error) break;
    fuzz::Check(error->message.find(secret) == std::string::npos, "a parse error shows a secret", error->message);
  }
  return 0;
}
