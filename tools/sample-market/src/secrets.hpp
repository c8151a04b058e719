#pragma once
// The item-data back ends' key pairs: made fresh at every start and written
// only to an owner-only file.
#include <filesystem>
#include <string>
#include <vector>

namespace market {

struct Credential {
  std::string appKey;
  std::string appSecret;
};

// One pair per item-data back end; the last two key characters select it.
std::vector<Credential> MakeCredentials();
// credentials.txt: one appKey:appSecret pair a line.
std::string CredentialsText(const std::vector<Credential>& credentials);
// Throws std::runtime_error when the file cannot be written.
void WriteSecretFile(const std::filesystem::path& path, const std::string& text);

}  // namespace market
