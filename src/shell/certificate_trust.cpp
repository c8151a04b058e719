#include "shell/certificate_trust.hpp"

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <memory>

#include "net/trust_store.hpp"

namespace jhc {

namespace {

struct CertFree {
  void operator()(X509* cert) const { X509_free(cert); }
};
struct StackFree {
  void operator()(STACK_OF(X509) * stack) const { sk_X509_pop_free(stack, X509_free); }
};
struct ContextFree {
  void operator()(X509_STORE_CTX* ctx) const { X509_STORE_CTX_free(ctx); }
};
using CertPtr = std::unique_ptr<X509, CertFree>;

// The certificate of exactly these bytes, or null.
CertPtr ParseDer(const std::string& der) {
  const auto* begin = reinterpret_cast<const unsigned char*>(der.data());
  const unsigned char* at = begin;
  CertPtr cert(d2i_X509(nullptr, &at, static_cast<long>(der.size())));
  if (cert && at != begin + der.size()) cert.reset();
  return cert;
}

}  // namespace

bool ChainVerifiesForHost(const std::vector<std::string>& derChain, std::string_view host,
                          const std::string& extraCaFile) {
  if (derChain.empty() || host.empty() || extraCaFile.empty()) return false;
  const SharedX509Store store = TrustStoreFor(extraCaFile);
  if (!store) return false;
  CertPtr leaf = ParseDer(derChain.front());
  if (!leaf) return false;
  std::unique_ptr<STACK_OF(X509), StackFree> others(sk_X509_new_null());
  if (!others) return false;
  for (std::size_t i = 1; i < derChain.size(); ++i) {
    CertPtr cert = ParseDer(derChain[i]);
    if (!cert || sk_X509_push(others.get(), cert.get()) == 0) return false;
    // The stack owns the certificate now.
    static_cast<void>(cert.release());
  }
  std::unique_ptr<X509_STORE_CTX, ContextFree> ctx(X509_STORE_CTX_new());
  if (!ctx || X509_STORE_CTX_init(ctx.get(), store.get(), leaf.get(), others.get()) != 1) return false;
  X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(ctx.get());
  const std::string name(host);
  // An address is matched against the certificate's IP entries, a name
  // against its DNS entries.
  if (X509_VERIFY_PARAM_set1_ip_asc(param, name.c_str()) != 1 &&
      X509_VERIFY_PARAM_set1_host(param, name.c_str(), name.size()) != 1)
    return false;
  return X509_verify_cert(ctx.get()) == 1;
}

bool AcceptBrowserCertificate(const BrowserCertificateError& error, const std::string& extraCaFile) {
  return error.refusal == CertificateRefusal::UnknownAuthority && error.overridable &&
         ChainVerifiesForHost(error.derChain, error.host, extraCaFile);
}

}  // namespace jhc
