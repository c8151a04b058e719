#include "startup_config.hpp"

#include <fstream>
#include <stdexcept>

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
  ini += "MarketplaceItemHost=" + hosts.market + "\n";
  ini += "MallItemHost=" + hosts.mall + "\n";
  ini += "MobileDetailHost=" + hosts.market + "\n";
  ini += "DescCdnHost=" + hosts.market + "\n";
  ini += "CategoryPropsHost=" + hosts.market + "\n";
  ini += "SkuStockHost=" + hosts.stock + "\n";
  ini += "SecurityCheckHost=" + hosts.security + "\n";
  ini += "OpenPlatformHost=" + hosts.market + "\n";
  ini += "ProxyItemHost=" + hosts.market + "\n";
  ini += "DirectItemServiceBase=" + base + "/direct/item.htm?id=\n";
  ini += "MarketplaceLoginHost=" + hosts.stock + "\n";
  ini += "VendorServiceBase=" + vendor + "\n";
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
