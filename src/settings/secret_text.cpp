#include "settings/secret_text.hpp"

#include <openssl/crypto.h>

#include <ostream>

namespace jhc {

SecretText::SecretText(std::string_view text) {
  // One allocation of the final size, so no smaller copy is left behind by growth.
  m_text.reserve(text.size());
  m_text.assign(text);
}

SecretText::SecretText(const SecretText& other) : SecretText(std::string_view(other.m_text)) {}

SecretText::SecretText(SecretText&& other) noexcept : SecretText(std::string_view(other.m_text)) { other.wipe(); }

SecretText& SecretText::operator=(const SecretText& other) {
  if (this != &other) {
    wipe();
    m_text.reserve(other.m_text.size());
    m_text.assign(other.m_text);
  }
  return *this;
}

SecretText& SecretText::operator=(SecretText&& other) noexcept {
  if (this != &other) {
    *this = static_cast<const SecretText&>(other);
    other.wipe();
  }
  return *this;
}

SecretText::~SecretText() { wipe(); }

void SecretText::wipe() noexcept {
  // The whole buffer, including what a shorter value left unused.
  if (m_text.capacity() > 0) OPENSSL_cleanse(m_text.data(), m_text.capacity());
  m_text.clear();
}

std::ostream& operator<<(std::ostream& out, const SecretText&) { return out << "********"; }

}  // namespace jhc
