#pragma once
// The embedded browser checks certificates against a store of its own, which
// knows nothing of the extra certificate authorities the configuration names
// ([Network] CaFile). When it refuses a chain for an unknown authority, the
// window asks here: the chain is taken only when it verifies, for the page's
// host, against the trust store the HTTP requests use (the system's
// authorities plus the configured ones). Every other refusal stands.
#include <string>
#include <string_view>
#include <vector>

namespace jhc {

enum class CertificateRefusal { UnknownAuthority, Other };

struct BrowserCertificateError {
  CertificateRefusal refusal = CertificateRefusal::Other;
  bool overridable = false;
  std::vector<std::string> derChain;  // the peer's certificates, leaf first, DER bytes
  std::string host;                   // the page's host name or IP address
};

// True when the chain is valid for host against the system's authorities
// plus those of extraCaFile (a PEM bundle); false when extraCaFile is empty
// or cannot be read, or any certificate cannot be parsed.
bool ChainVerifiesForHost(const std::vector<std::string>& derChain, std::string_view host,
                          const std::string& extraCaFile);

// Whether the window accepts the browser's refusal as the rule above says.
bool AcceptBrowserCertificate(const BrowserCertificateError& error, const std::string& extraCaFile);

}  // namespace jhc
