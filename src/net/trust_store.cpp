#include "net/trust_store.hpp"

#include <curl/curl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <atomic>
#include <mutex>

namespace jhc {
namespace {

struct StoreFree {
  void operator()(X509_STORE* store) const { X509_STORE_free(store); }
};

struct SystemLocations {
  std::string file;
  std::string dir;
};

// Where libcurl itself would look; asked once from a throwaway handle.
SystemLocations DefaultLocations() {
  SystemLocations where;
  CURL* easy = curl_easy_init();
  if (!easy) return where;
  char* text = nullptr;
  if (curl_easy_getinfo(easy, CURLINFO_CAINFO, &text) == CURLE_OK && text) where.file = text;
  text = nullptr;
  if (curl_easy_getinfo(easy, CURLINFO_CAPATH, &text) == CURLE_OK && text) where.dir = text;
  curl_easy_cleanup(easy);
  return where;
}

SharedX509Store Build(const std::string& extraCaFile) {
  static const SystemLocations system = DefaultLocations();
  SharedX509Store store(X509_STORE_new(), StoreFree{});
  if (!store) return nullptr;
  bool loaded = false;
  if (!system.file.empty()) loaded = X509_STORE_load_file(store.get(), system.file.c_str()) == 1 || loaded;
  if (!system.dir.empty()) loaded = X509_STORE_load_path(store.get(), system.dir.c_str()) == 1 || loaded;
  if (!loaded) X509_STORE_set_default_paths(store.get());
  if (!extraCaFile.empty() && X509_STORE_load_file(store.get(), extraCaFile.c_str()) != 1) return nullptr;
  // The flags libcurl puts on the store it would have built itself.
  X509_STORE_set_flags(store.get(), X509_V_FLAG_TRUSTED_FIRST | X509_V_FLAG_PARTIAL_CHAIN);
  return store;
}

std::atomic<std::size_t> gLoads{0};

}  // namespace

SharedX509Store TrustStoreFor(const std::string& extraCaFile) {
  struct Cache {
    std::mutex mutex;
    std::string builtFor;
    SharedX509Store built;
    bool ready = false;
  };
  // Never destroyed: transfers still ending at exit may ask for it.
  static Cache* const cache = new Cache;
  std::lock_guard lock(cache->mutex);
  if (!cache->ready || cache->builtFor != extraCaFile) {
    cache->built = Build(extraCaFile);
    cache->builtFor = extraCaFile;
    cache->ready = true;
    gLoads.fetch_add(1);
  }
  return cache->built;
}

std::size_t TrustStoreLoadCount() { return gLoads.load(); }

}  // namespace jhc
