#pragma once
// The start-up configuration: a UTF-8 INI file with
//   [Endpoints]   the endpoint settings by name (MallItemHost=..., ...)
//   [Credentials] File=  the credentials file, relative to this file
//   [Network]     CaFile= an extra trusted CA bundle (optional), relative to this file,
//                 holding at least one PEM certificate;
//                 the read limits in whole MB (optional, each a positive number):
//                 PageMaxMB= (16) PictureMaxMB= (32) ServiceMaxMB= (16)
//                 ListFileMaxMB= (64) OptionsFileMaxMB= (4)
//                 Proxy= an HTTP proxy every request goes through (optional),
//                 "host:port" or "http://host:port"
//                 ReuseConnections= true (default) or false: kept-alive
//                 connections shared by every request, or a new one each
//                 TlsGroups= the key-exchange groups secure requests offer,
//                 OpenSSL names joined by ":" (default X25519:P-256); a name
//                 the TLS library does not know is refused
// This file and the credentials file are read up to kStartupFileMaxBytes.
// The credentials file holds one appKey:appSecret pair a line; blank lines
// and lines starting with "#" are skipped. On POSIX it is refused unless only
// its owner may read it (no group or other permission bits), as ssh does
// with private keys. Secrets are never put into an error message.
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/connection_reuse.hpp"
#include "io/read_limits.hpp"
#include "settings/credential_list.hpp"

namespace jhc {

// Every endpoint of ServiceEndpoints() (settings/service_endpoints.hpp) must
// be given (non-empty, no spaces or control characters). A "...Host" value is
// "host" or "host:port", a port being 1 to 65535 in digits; any other value
// naming "scheme://host:port" is held to the same port.
// The endpoint settings: hosts ("host" or "host:port") and base addresses.
// Further names in [Endpoints] (the announcement, chat and help page
// addresses of the front ends) are kept too and found by name.
struct EndpointSettings {
  std::string marketplaceItemHost;
  std::string mallItemHost;
  std::string mobileDetailHost;
  std::string descCdnHost;
  std::string categoryPropsHost;
  std::string skuStockHost;
  std::string securityCheckHost;
  std::string openPlatformHost;
  std::string proxyItemHost;
  std::string directItemServiceBase;
  std::string marketplaceLoginHost;
  std::string vendorServiceBase;

  // Every [Endpoints] entry by its exact name, the required ones included.
  std::map<std::string, std::string, std::less<>> byName;
  // The value of name, or empty text when the configuration has none.
  std::string value(std::string_view name) const;
};

struct StartupConfig {
  EndpointSettings endpoints;
  CredentialList credentials;                     // at least kMinimumCredentials pairs, in file order
  std::filesystem::path caFile;                   // empty when [Network] CaFile is not set
  std::string proxy;                              // [Network] Proxy= as "host:port"; empty: direct
  ReadLimits limits;                              // [Network] limits, the defaults where not set
  ConnectionReuse reuse = ConnectionReuse::Kept;  // [Network] ReuseConnections=
  std::string tlsGroups;                          // [Network] TlsGroups=; empty: the web layer's default
  std::filesystem::path configFile;               // the file it was loaded from
  std::filesystem::path credentialsFile;          // the [Credentials] File it read
};

// Start-up refuses to go on with fewer than two pairs: this text goes into
// the splash label and a message box titled kCredentialsRefusedTitle.
inline constexpr const char* kCredentialsRefusedMessage = "预定信息 加载失败，请重新启动--";
inline constexpr const char* kCredentialsRefusedTitle = "提示";

struct StartupConfigError {
  enum class Kind {
    Unreadable,              // a file cannot be opened or read
    TooLarge,                // a file is longer than its read limit
    Malformed,               // a line of a file is not what it should be (line > 0)
    MissingEndpoint,         // a required endpoint name is missing or empty
    BadEndpoint,             // an endpoint value holds spaces or control characters, or a bad port
    MissingCredentialsFile,  // no [Credentials] File
    InsecureCredentials,     // group or others may access the credentials file
    TooFewCredentials,       // fewer than two pairs: message is kCredentialsRefusedMessage
  };
  Kind kind = Kind::Unreadable;
  std::filesystem::path file;  // the file at fault
  std::size_t line = 0;        // 1-based, 0 when not about one line
  std::string message;         // GBK, for a message box or a terminal; names file and line
};

struct StartupConfigLoad {
  std::optional<StartupConfig> config;  // set when loading succeeded
  StartupConfigError error;             // meaningful when config is empty
  bool ok() const { return config.has_value(); }
};

// Reads the configuration file and the credentials file it names. Never
// throws; every failure is one StartupConfigError.
StartupConfigLoad LoadStartupConfig(const std::filesystem::path& configFile);

// Parses the text of a credentials file (no permission check) into out;
// file is used in messages only. Fewer than two pairs is an error here too.
std::optional<StartupConfigError> ParseCredentials(std::string_view text, const std::filesystem::path& file,
                                                   CredentialList& out);

// "host:port" from "host:port" or "http://host:port[/]", or nothing when the
// text is no plain HTTP proxy address (another scheme, a user name, spaces).
std::optional<std::string> ParseProxyAddress(std::string_view text);

}  // namespace jhc
