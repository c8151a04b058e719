#pragma once
// A text that must never be shown: printing it gives a mask, and its buffer
// is wiped when the object is destroyed, assigned over or moved from.
#include <iosfwd>
#include <string>
#include <string_view>

namespace jhc {

class SecretText {
 public:
  SecretText() = default;
  explicit SecretText(std::string_view text);
  SecretText(const SecretText& other);
  SecretText(SecretText&& other) noexcept;
  SecretText& operator=(const SecretText& other);
  SecretText& operator=(SecretText&& other) noexcept;
  ~SecretText();

  // The secret itself, for the one place that signs with it. Do not copy it
  // into logs, messages or long-lived plain strings.
  const std::string& reveal() const { return m_text; }
  bool empty() const { return m_text.empty(); }
  std::size_t size() const { return m_text.size(); }

  bool operator==(const SecretText& other) const { return m_text == other.m_text; }

 private:
  void wipe() noexcept;
  std::string m_text;
};

// Writes "********" whatever the secret is (also what GoogleTest prints).
std::ostream& operator<<(std::ostream& out, const SecretText& secret);

}  // namespace jhc
