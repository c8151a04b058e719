#pragma once
// The item-data credentials received at start-up: an ordered list of
// (appKey, appSecret) pairs that the workers walk round-robin.
#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "settings/secret_text.hpp"

namespace jhc {

struct ServiceCredential {
  std::string appKey;    // the application key (8 characters); its last two choose the back end
  SecretText appSecret;  // signs requests (32 characters); never printed

  bool operator==(const ServiceCredential&) const = default;
};

// Writes the key and a mask for the secret.
std::ostream& operator<<(std::ostream& out, const ServiceCredential& credential);

// At least this many pairs are needed to start.
inline constexpr std::size_t kMinimumCredentials = 2;

// Read-only after start-up, so any thread may read it without a lock. The
// secrets are wiped when the list is destroyed or cleared.
class CredentialList {
 public:
  CredentialList() = default;
  explicit CredentialList(std::vector<ServiceCredential> pairs) : m_pairs(std::move(pairs)) {}

  std::size_t size() const { return m_pairs.size(); }
  bool empty() const { return m_pairs.empty(); }
  const ServiceCredential& at(std::size_t index) const { return m_pairs.at(index); }
  const ServiceCredential& operator[](std::size_t index) const { return m_pairs[index]; }
  // The pair for the count-th use in round-robin order (count modulo size).
  // The list must not be empty.
  const ServiceCredential& roundRobin(std::size_t count) const { return m_pairs.at(count % m_pairs.size()); }

  void append(ServiceCredential pair) { m_pairs.push_back(std::move(pair)); }
  void clear() { m_pairs.clear(); }

  auto begin() const { return m_pairs.begin(); }
  auto end() const { return m_pairs.end(); }

 private:
  std::vector<ServiceCredential> m_pairs;
};

}  // namespace jhc
