#pragma once
// A throw-away certificate authority made at start, and the loopback
// certificate it signs for the TLS listener.
#include <memory>
#include <string>

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace market {

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
  void operator()(X509* cert) const { X509_free(cert); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using CertPtr = std::unique_ptr<X509, CertFree>;

struct TestCa {
  KeyPtr caKey;
  CertPtr caCert;
  KeyPtr serverKey;
  CertPtr serverCert;
  std::string caPem;  // what clients trust
};

// Throws std::runtime_error when OpenSSL refuses.
TestCa MakeTestCa(const std::string& serverIp);

}  // namespace market
