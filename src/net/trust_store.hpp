#pragma once
// The certificate authorities every secure handshake trusts: the system
// bundle libcurl was built to use, plus the configured extra bundle
// ([Network] CaFile). Loaded once per process and shared by every handshake;
// loaded again only when the extra bundle's name changes.
#include <cstddef>
#include <memory>
#include <string>

typedef struct x509_store_st X509_STORE;

namespace jhc {

using SharedX509Store = std::shared_ptr<X509_STORE>;

// The store for this extra bundle (empty for none); null when a bundle
// cannot be read, so secure requests then fail rather than trust less.
SharedX509Store TrustStoreFor(const std::string& extraCaFile);

// How many times a store has been built in this process.
std::size_t TrustStoreLoadCount();

}  // namespace jhc
