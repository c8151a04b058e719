#include "startup_config.hpp"

#include <fstream>
#include <stdexcept>

#include "settings/service_endpoints.hpp"

namespace market {
namespace {

void WritePlainFile(const std::filesystem::path& path, const std::string& text) {
  const auto temp = path.string() + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error(path.string() + ": cannot be written");
  }
  std::filesystem::rename(temp, path);
}

// The listener of this marketplace that plays each role of the endpoint table.
std::string ListenerFor(jhc::EndpointRole role, const Hosts& hosts) {
  switch (role) {
    case jhc::EndpointRole::MallItemPage:
      return hosts.mall;
    case jhc::EndpointRole::Stock:
    case jhc::EndpointRole::LoginPage:
      return hosts.stock;
    case jhc::EndpointRole::SecurityCheck:
      return hosts.security;
    case jhc::EndpointRole::ItemPage:
    case jhc::EndpointRole::MobileDetail:
    case jhc::EndpointRole::MobileDescription:
    case jhc::EndpointRole::CategoryProperties:
    case jhc::EndpointRole::OpenPlatform:
    case jhc::EndpointRole::ItemProxy:
    case jhc::EndpointRole::DirectItem:
    case jhc::EndpointRole::VendorPages:
      break;
  }
  return hosts.market;
}

}  // namespace

void WriteStartupConfig(const std::filesystem::path& configDir, const Hosts& hosts, const std::string& caPem,
                        const std::vector<Credential>& credentials) {
  const auto dir = std::filesystem::absolute(configDir);
  std::filesystem::create_directories(dir);
  const std::string base = "http://" + hosts.market;
  const std::string vendor = base + "/vendor/";
  std::string ini;
  ini += "; Start-up configuration for the sample marketplace on this machine's loopback addresses.\n";
  ini += "[Endpoints]\n";
  for (const jhc::ServiceEndpoint& endpoint : jhc::ServiceEndpoints()) {
    const std::string host = ListenerFor(endpoint.role, hosts);
    ini += std::string(endpoint.name) + "=" +
           (endpoint.form == jhc::EndpointForm::Base ? "http://" + host + std::string(endpoint.samplePath) : host) +
           "\n";
  }
  ini += "HelpAnnouncementPage=" + vendor + "help.htm\n";
  ini += "SideAnnouncementPage=" + vendor + "notice.htm\n";
  ini += "VendorChatPage=" + vendor + "chat.htm\n";
  ini += "FailureHelpPage=" + vendor + "why-failed.htm\n";
  ini += "UploadHelpPage=" + vendor + "upload-help.htm\n";
  ini += "\n[Credentials]\nFile=credentials.txt\n";
  ini += "\n[Network]\nCaFile=" + (dir / "market-ca.pem").string() + "\n";
  WritePlainFile(dir / "market-ca.pem", caPem);
  WriteSecretFile(dir / "credentials.txt", CredentialsText(credentials));
  WritePlainFile(dir / "startup.ini", ini);
}

}  // namespace market
