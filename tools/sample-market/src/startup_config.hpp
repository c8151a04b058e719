#pragma once
// The start-up configuration a program needs to use this marketplace:
// startup.ini, credentials.txt and the test CA.
#include <filesystem>
#include <string>
#include <vector>

#include "pages.hpp"
#include "secrets.hpp"

namespace market {

// Writes dir/startup.ini, dir/credentials.txt (mode 600) and dir/market-ca.pem,
// creating dir; throws when a file cannot be written.
void WriteStartupConfig(const std::filesystem::path& dir, const Hosts& hosts, const std::string& caPem,
                        const std::vector<Credential>& credentials);

}  // namespace market
