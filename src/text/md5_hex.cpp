/*
 * Hashes the bytes through OpenSSL's EVP interface and spells the digest as hex, high nibble
 * first; when a step fails the result is an empty string.
 */
#include "text/md5_hex.hpp"

#include <openssl/evp.h>

#include <memory>

namespace jhc {

std::string Md5Hex(std::string_view bytes, bool shortForm) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
      EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) != 1 ||
      EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1)
    return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(std::size_t{length} * 2);
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0x0F];
  }
  // MD5 gives 32 digits, so substr(8, 16) keeps bytes 4 to 11.
  return shortForm ? hex.substr(8, 16) : hex;
}

}  // namespace jhc
