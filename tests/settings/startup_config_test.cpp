#include "settings/startup_config.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <sstream>

#include "support/settings_startup_ini.hpp"
#include "support/temp_dir.hpp"

namespace jhc {
namespace {

using test::TempDir;
using test::WriteFileBytes;

const std::string kEndpoints = test::LoopbackEndpoints();
constexpr const char* kTestCaPem = test::kTestCaPem;

constexpr const char* kSecretA = "0123456789abcdef0123456789abcdef";
constexpr const char* kSecretB = "fedcba9876543210fedcba9876543210";

struct ConfigCase {
  const char* name;
  std::string config;       // after the endpoints; "@" stands for the endpoints block
  std::string credentials;  // file "keys.txt"
  unsigned mode;            // of the credentials file
  bool ok;
  StartupConfigError::Kind kind;
  std::size_t line;
  std::vector<std::string> inMessage;  // texts the message must hold
  std::string caFile = {};             // file "ca.pem" when not empty
};

void PrintTo(const ConfigCase& c, std::ostream* out) { *out << c.name; }

class StartupConfigTest : public ::testing::TestWithParam<ConfigCase> {};

std::string Replace(std::string s, const std::string& from, const std::string& to) {
  const auto at = s.find(from);
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

TEST_P(StartupConfigTest, AcceptsOrRefusesClearly) {
  const ConfigCase& c = GetParam();
  TempDir dir;
  WriteFileBytes(dir / "startup.ini", Replace(c.config, "@", kEndpoints));
  WriteFileBytes(dir / "keys.txt", c.credentials);
  if (!c.caFile.empty()) WriteFileBytes(dir / "ca.pem", c.caFile);
  ASSERT_EQ(::chmod((dir / "keys.txt").c_str(), c.mode), 0);
  const StartupConfigLoad load = LoadStartupConfig(dir / "startup.ini");
  ASSERT_EQ(load.ok(), c.ok) << load.error.message;
  if (!c.ok) {
    EXPECT_EQ(load.error.kind, c.kind);
    EXPECT_EQ(load.error.line, c.line);
    for (const std::string& text : c.inMessage)
      EXPECT_NE(load.error.message.find(text), std::string::npos) << load.error.message << " lacks " << text;
  }
  // No secret ever reaches a message.
  EXPECT_EQ(load.error.message.find("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(load.error.message.find("fedcba98"), std::string::npos);
}

const std::string kTwoPairs = std::string("# item-data keys\n12345699:") + kSecretA + "\n\n12345688:" + kSecretB + "\n";
const std::string kConfig = "@[Credentials]\nFile=keys.txt\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, StartupConfigTest,
    ::testing::Values(ConfigCase{"TwoPairsAccepted", kConfig, kTwoPairs, 0600, true, {}, 0, {}},
                      ConfigCase{"CrLfAndSpacesAccepted",
                                 "@[Credentials]\r\nFile = keys.txt\r\n",
                                 std::string(" 12345699:") + kSecretA + " \r\n12345688:" + kSecretB + "\r\n",
                                 0400,
                                 true,
                                 {},
                                 0,
                                 {}},
                      ConfigCase{"OnePairRefused",
                                 kConfig,
                                 std::string("12345699:") + kSecretA + "\n",
                                 0600,
                                 false,
                                 StartupConfigError::Kind::TooFewCredentials,
                                 0,
                                 {"预定信息 加载失败，请重新启动--"}},
                      ConfigCase{"NoPairRefused",
                                 kConfig,
                                 "# nothing yet\n",
                                 0600,
                                 false,
                                 StartupConfigError::Kind::TooFewCredentials,
                                 0,
                                 {"预定信息 加载失败，请重新启动--"}},
                      ConfigCase{"GroupReadableRefused",
                                 kConfig,
                                 kTwoPairs,
                                 0640,
                                 false,
                                 StartupConfigError::Kind::InsecureCredentials,
                                 0,
                                 {"keys.txt", "chmod 600"}},
                      ConfigCase{"WorldReadableRefused",
                                 kConfig,
                                 kTwoPairs,
                                 0604,
                                 false,
                                 StartupConfigError::Kind::InsecureCredentials,
                                 0,
                                 {"keys.txt", "chmod 600"}},
                      ConfigCase{"MalformedCredentialLine",
                                 kConfig,
                                 std::string("12345699:") + kSecretA + "\n# ok\n" + kSecretB + "\n",
                                 0600,
                                 false,
                                 StartupConfigError::Kind::Malformed,
                                 3,
                                 {"keys.txt", "3", "appKey:appSecret"}},
                      ConfigCase{"EmptySecretIsMalformed",
                                 kConfig,
                                 std::string("12345699:") + kSecretA + "\n12345688:\n",
                                 0600,
                                 false,
                                 StartupConfigError::Kind::Malformed,
                                 2,
                                 {"keys.txt", "2"}},
                      ConfigCase{"MalformedConfigLine",
                                 "@[Credentials]\nFile=keys.txt\nthis is not a setting\n",
                                 kTwoPairs,
                                 0600,
                                 false,
                                 StartupConfigError::Kind::Malformed,
                                 17,
                                 {"startup.ini", "17"}},
                      ConfigCase{"MissingEndpoint",
                                 Replace(kConfig, "@", Replace(kEndpoints, "SkuStockHost=127.0.0.6:8001\n", "")),
                                 kTwoPairs,
                                 0600,
                                 false,
                                 StartupConfigError::Kind::MissingEndpoint,
                                 0,
                                 {"startup.ini", "SkuStockHost"}},
                      ConfigCase{"EndpointWithSpace",
                                 "@MallItemHost=evil.example /x\n[Credentials]\nFile=keys.txt\n",
                                 kTwoPairs,
                                 0600,
                                 false,
                                 StartupConfigError::Kind::BadEndpoint,
                                 15,
                                 {"startup.ini", "MallItemHost"}},
                      ConfigCase{"NoCredentialsFileKey",
                                 "@",
                                 kTwoPairs,
                                 0600,
                                 false,
                                 StartupConfigError::Kind::MissingCredentialsFile,
                                 0,
                                 {"startup.ini", "[Credentials] File"}},
                      ConfigCase{"CredentialsFileMissing",
                                 "@[Credentials]\nFile=nope.txt\n",
                                 kTwoPairs,
                                 0600,
                                 false,
                                 StartupConfigError::Kind::Unreadable,
                                 0,
                                 {"nope.txt"}},
                      ConfigCase{"CaFileMissing",
                                 "@[Credentials]\nFile=keys.txt\n[Network]\nCaFile=ca.pem\n",
                                 kTwoPairs,
                                 0600,
                                 false,
                                 StartupConfigError::Kind::Unreadable,
                                 18,
                                 {"ca.pem"}},
                      ConfigCase{"ZeroLimitRefused",
                                 "@[Credentials]\nFile=keys.txt\n[Network]\nPageMaxMB=0\n",
                                 kTwoPairs,
                                 0600,
                                 false,
                                 StartupConfigError::Kind::Malformed,
                                 18,
                                 {"startup.ini", "PageMaxMB"}},
                      ConfigCase{"LimitWithUnitRefused",
                                 "@[Credentials]\nFile=keys.txt\n[Network]\nPictureMaxMB=32MB\n",
                                 kTwoPairs,
                                 0600,
                                 false,
                                 StartupConfigError::Kind::Malformed,
                                 18,
                                 {"startup.ini", "PictureMaxMB"}},
                      ConfigCase{"LimitOverTheRangeRefused",
                                 "@[Credentials]\nFile=keys.txt\n[Network]\nServiceMaxMB=5000\n",
                                 kTwoPairs,
                                 0600,
                                 false,
                                 StartupConfigError::Kind::Malformed,
                                 18,
                                 {"ServiceMaxMB"}},
                      ConfigCase{"ProxyOfAnotherSchemeRefused",
                                 "@[Credentials]\nFile=keys.txt\n[Network]\nProxy=socks5://h:1080\n",
                                 kTwoPairs,
                                 0600,
                                 false,
                                 StartupConfigError::Kind::Malformed,
                                 18,
                                 {"startup.ini", "Proxy"}},
                      ConfigCase{"ProxyWithoutPortRefused",
                                 "@[Credentials]\nFile=keys.txt\n[Network]\nProxy=proxy.lan\n",
                                 kTwoPairs,
                                 0600,
                                 false,
                                 StartupConfigError::Kind::Malformed,
                                 18,
                                 {"Proxy"}},
                      ConfigCase{"ReuseNeitherTrueNorFalseRefused",
                                 "@[Credentials]\nFile=keys.txt\n[Network]\nReuseConnections=sometimes\n",
                                 kTwoPairs,
                                 0600,
                                 false,
                                 StartupConfigError::Kind::Malformed,
                                 18,
                                 {"startup.ini", "ReuseConnections"}},
                      ConfigCase{"TlsGroupsWithSpacesRefused",
                                 "@[Credentials]\nFile=keys.txt\n[Network]\nTlsGroups=X25519, P-256\n",
                                 kTwoPairs,
                                 0600,
                                 false,
                                 StartupConfigError::Kind::Malformed,
                                 18,
                                 {"startup.ini", "TlsGroups"}},
                      ConfigCase{"TlsGroupsWithAnUnknownNameRefused",
                                 "@[Credentials]\nFile=keys.txt\n[Network]\nTlsGroups=X25519:P-999\n",
                                 kTwoPairs,
                                 0600,
                                 false,
                                 StartupConfigError::Kind::Malformed,
                                 18,
                                 {"startup.ini", "TlsGroups"}},
                      ConfigCase{"TlsGroupsWithAnEmptyNameRefused",
                                 "@[Credentials]\nFile=keys.txt\n[Network]\nTlsGroups=X25519::P-256\n",
                                 kTwoPairs,
                                 0600,
                                 false,
                                 StartupConfigError::Kind::Malformed,
                                 18,
                                 {"TlsGroups"}},
                      ConfigCase{"HugeCredentialsFileRefused",
                                 kConfig,
                                 kTwoPairs + std::string(kStartupFileMaxBytes, '#'),
                                 0600,
                                 false,
                                 StartupConfigError::Kind::TooLarge,
                                 0,
                                 {"keys.txt"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Hosts and ports of the endpoints, and the CA file, as start-up takes or
// refuses them.
INSTANTIATE_TEST_SUITE_P(
    PortsAndCaFiles, StartupConfigTest,
    ::testing::Values(
        ConfigCase{"HostWithoutPortAccepted",
                   "@MallItemHost=mall.example\n[Credentials]\nFile=keys.txt\n",
                   kTwoPairs,
                   0600,
                   true,
                   {},
                   0,
                   {}},
        ConfigCase{"BracketedIpv6HostAccepted",
                   "@MallItemHost=[::1]:8001\n[Credentials]\nFile=keys.txt\n",
                   kTwoPairs,
                   0600,
                   true,
                   {},
                   0,
                   {}},
        ConfigCase{"PortAtTheTopOfTheRangeAccepted",
                   "@MallItemHost=127.0.0.1:65535\nHelpPage=https://h.example:1/x\n[Credentials]\nFile=keys.txt\n",
                   kTwoPairs,
                   0600,
                   true,
                   {},
                   0,
                   {}},
        ConfigCase{"PortNotDigitsRefused",
                   "@MallItemHost=127.0.0.1:abc\n[Credentials]\nFile=keys.txt\n",
                   kTwoPairs,
                   0600,
                   false,
                   StartupConfigError::Kind::BadEndpoint,
                   15,
                   {"startup.ini", "15", "MallItemHost", "65535"}},
        ConfigCase{"PortOverTheRangeRefused",
                   "@SkuStockHost=127.0.0.1:99999\n[Credentials]\nFile=keys.txt\n",
                   kTwoPairs,
                   0600,
                   false,
                   StartupConfigError::Kind::BadEndpoint,
                   15,
                   {"SkuStockHost"}},
        ConfigCase{"PortZeroRefused",
                   "@MallItemHost=127.0.0.1:0\n[Credentials]\nFile=keys.txt\n",
                   kTwoPairs,
                   0600,
                   false,
                   StartupConfigError::Kind::BadEndpoint,
                   15,
                   {"MallItemHost"}},
        ConfigCase{"EmptyPortRefused",
                   "@MallItemHost=127.0.0.1:\n[Credentials]\nFile=keys.txt\n",
                   kTwoPairs,
                   0600,
                   false,
                   StartupConfigError::Kind::BadEndpoint,
                   15,
                   {"MallItemHost"}},
        ConfigCase{"SignedPortRefused",
                   "@MallItemHost=127.0.0.1:+80\n[Credentials]\nFile=keys.txt\n",
                   kTwoPairs,
                   0600,
                   false,
                   StartupConfigError::Kind::BadEndpoint,
                   15,
                   {"MallItemHost"}},
        ConfigCase{"BareIpv6HostRefused",
                   "@MallItemHost=::1\n[Credentials]\nFile=keys.txt\n",
                   kTwoPairs,
                   0600,
                   false,
                   StartupConfigError::Kind::BadEndpoint,
                   15,
                   {"MallItemHost"}},
        ConfigCase{"BaseAddressWithBadPortRefused",
                   "@DirectItemServiceBase=http://127.0.0.1:8o01/item?id=\n[Credentials]\nFile=keys.txt\n",
                   kTwoPairs,
                   0600,
                   false,
                   StartupConfigError::Kind::BadEndpoint,
                   15,
                   {"DirectItemServiceBase"}},
        ConfigCase{"PageAddressWithBadPortRefused",
                   "@HelpPage=http://127.0.0.1:70000/help.htm\n[Credentials]\nFile=keys.txt\n",
                   kTwoPairs,
                   0600,
                   false,
                   StartupConfigError::Kind::BadEndpoint,
                   15,
                   {"HelpPage"}},
        ConfigCase{"CaFileWithACertificateAccepted",
                   "@[Credentials]\nFile=keys.txt\n[Network]\nCaFile=ca.pem\n",
                   kTwoPairs,
                   0600,
                   true,
                   {},
                   0,
                   {},
                   kTestCaPem},
        ConfigCase{"CaFileWithoutACertificateRefused",
                   "@[Credentials]\nFile=keys.txt\n[Network]\nCaFile=ca.pem\n",
                   kTwoPairs,
                   0600,
                   false,
                   StartupConfigError::Kind::Malformed,
                   18,
                   {"startup.ini", "18", "ca.pem"},
                   "not a certificate\n"},
        ConfigCase{"CaFileWithABrokenCertificateRefused",
                   "@[Credentials]\nFile=keys.txt\n[Network]\nCaFile=ca.pem\n",
                   kTwoPairs,
                   0600,
                   false,
                   StartupConfigError::Kind::Malformed,
                   18,
                   {"ca.pem"},
                   "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartupConfigLoadTest, ProxyAddressForms) {
  struct Case {
    const char* text;
    std::optional<std::string> hostPort;
  };
  const Case cases[] = {{"127.0.0.1:8888", "127.0.0.1:8888"},
                        {"http://proxy.lan:3128/", "proxy.lan:3128"},
                        {"HTTP://[::1]:8080", "[::1]:8080"},
                        {"https://proxy.lan:3128", std::nullopt},
                        {"user:pw@proxy.lan:3128", std::nullopt},
                        {"proxy.lan:0", std::nullopt},
                        {"proxy.lan:65536", std::nullopt},
                        {"proxy lan:80", std::nullopt},
                        {":80", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(ParseProxyAddress(c.text), c.hostPort) << c.text;
}

TEST(StartupConfigLoadTest, FillsEndpointsCredentialsAndCaFileInOrder) {
  TempDir dir;
  WriteFileBytes(dir / "startup.ini",
                 std::string(kEndpoints) + "[Credentials]\nFile=keys.txt\n[Network]\nCaFile=ca.pem\n");
  WriteFileBytes(dir / "ca.pem", kTestCaPem);
  WriteFileBytes(dir / "keys.txt", kTwoPairs);
  ASSERT_EQ(::chmod((dir / "keys.txt").c_str(), 0600), 0);
  const StartupConfigLoad load = LoadStartupConfig(dir / "startup.ini");
  ASSERT_TRUE(load.ok()) << load.error.message;
  const StartupConfig& c = *load.config;
  EXPECT_EQ(c.endpoints.mallItemHost, "127.0.0.2:8001");
  EXPECT_EQ(c.endpoints.directItemServiceBase, "http://127.0.0.10:8001/direct/item.htm?id=");
  EXPECT_EQ(c.endpoints.vendorServiceBase, "http://127.0.0.12:8001/vendor/");
  EXPECT_EQ(c.endpoints.value("HelpPage"), "http://127.0.0.12:8001/help.htm");
  EXPECT_EQ(c.endpoints.value("NoSuchPage"), "");
  EXPECT_EQ(c.caFile, dir / "ca.pem");
  ASSERT_EQ(c.credentials.size(), 2u);
  EXPECT_EQ(c.credentials[0].appKey, "12345699");
  EXPECT_EQ(c.credentials[0].appSecret.reveal(), kSecretA);
  EXPECT_EQ(c.credentials[1].appKey, "12345688");
  EXPECT_EQ(c.credentials[1].appSecret.reveal(), kSecretB);
}

TEST(StartupConfigLoadTest, NetworkLimitsInMegabytesWithDefaultsForTheRest) {
  TempDir dir;
  WriteFileBytes(dir / "startup.ini", std::string(kEndpoints) +
                                          "[Credentials]\nFile=keys.txt\n[Network]\nPageMaxMB=2\nListFileMaxMB=4096\n");
  WriteFileBytes(dir / "keys.txt", kTwoPairs);
  ASSERT_EQ(::chmod((dir / "keys.txt").c_str(), 0600), 0);
  const StartupConfigLoad load = LoadStartupConfig(dir / "startup.ini");
  ASSERT_TRUE(load.ok()) << load.error.message;
  const ReadLimits defaults;
  EXPECT_EQ(load.config->limits.pageBytes, 2 * kMebibyte);
  EXPECT_EQ(load.config->limits.listFileBytes, 4096 * kMebibyte);
  EXPECT_EQ(load.config->limits.pictureBytes, defaults.pictureBytes);
  EXPECT_EQ(load.config->limits.serviceBytes, defaults.serviceBytes);
  EXPECT_EQ(load.config->limits.optionsFileBytes, defaults.optionsFileBytes);
}

TEST(StartupConfigLoadTest, ConnectionReuseAndTlsGroups) {
  struct Case {
    const char* network;
    ConnectionReuse reuse;
    const char* groups;
  };
  const Case cases[] = {
      {"", ConnectionReuse::Kept, ""},
      {"ReuseConnections=false\n", ConnectionReuse::NewPerRequest, ""},
      {"ReuseConnections=TRUE\nTlsGroups=P-384\n", ConnectionReuse::Kept, "P-384"},
      {"ReuseConnections=0\nTlsGroups=X448:X25519:P-256\n", ConnectionReuse::NewPerRequest, "X448:X25519:P-256"},
      {"TlsGroups=\n", ConnectionReuse::Kept, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.network);
    TempDir dir;
    WriteFileBytes(dir / "startup.ini",
                   std::string(kEndpoints) + "[Credentials]\nFile=keys.txt\n[Network]\n" + c.network);
    WriteFileBytes(dir / "keys.txt", kTwoPairs);
    ASSERT_EQ(::chmod((dir / "keys.txt").c_str(), 0600), 0);
    const StartupConfigLoad load = LoadStartupConfig(dir / "startup.ini");
    ASSERT_TRUE(load.ok()) << load.error.message;
    EXPECT_EQ(load.config->reuse, c.reuse);
    EXPECT_EQ(load.config->tlsGroups, c.groups);
  }
}

TEST(StartupConfigLoadTest, AFileWithoutEndIsRefusedNotRead) {
  const StartupConfigLoad load = LoadStartupConfig("/dev/zero");
  ASSERT_FALSE(load.ok());
  EXPECT_EQ(load.error.kind, StartupConfigError::Kind::TooLarge);
  EXPECT_NE(load.error.message.find("/dev/zero"), std::string::npos);
}

TEST(StartupConfigLoadTest, MissingConfigurationFileIsNamed) {
  TempDir dir;
  const StartupConfigLoad load = LoadStartupConfig(dir / "absent.ini");
  ASSERT_FALSE(load.ok());
  EXPECT_EQ(load.error.kind, StartupConfigError::Kind::Unreadable);
  EXPECT_NE(load.error.message.find("absent.ini"), std::string::npos);
}

TEST(StartupConfigLoadTest, RefusalTextIsTheStartupMessage) {
  CredentialList list;
  const auto error = ParseCredentials("k:s\n", "keys.txt", list);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->message, kCredentialsRefusedMessage);
  EXPECT_STREQ(kCredentialsRefusedTitle, "提示");
  EXPECT_TRUE(list.empty());
}

}  // namespace
}  // namespace jhc
