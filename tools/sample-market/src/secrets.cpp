#include "secrets.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

#include <openssl/rand.h>

namespace market {
namespace {

std::string RandomHex(std::size_t bytes) {
  std::string raw(bytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1)
    throw std::runtime_error("no random bytes for the credentials");
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (const unsigned char c : raw) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

}  // namespace

std::vector<Credential> MakeCredentials() {
  return {{"23100012", RandomHex(16)}, {"23100099", RandomHex(16)}, {"23100088", RandomHex(16)}};
}

std::string CredentialsText(const std::vector<Credential>& credentials) {
  std::string text = "# appKey:appSecret, one pair a line; the last two key digits choose the back end\n";
  for (const Credential& c : credentials) text += c.appKey + ":" + c.appSecret + "\n";
  return text;
}

void WriteSecretFile(const std::filesystem::path& path, const std::string& text) {
  // Created owner-only from the first byte, never widened afterwards.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error(path.string() + ": cannot be written");
  const bool ok = ::fchmod(fd, 0600) == 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  if (!ok) throw std::runtime_error(path.string() + ": cannot be written");
}

}  // namespace market
