#include "test_ca.hpp"

#include <stdexcept>

#include <openssl/bio.h>
#include <openssl/ec.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

namespace market {
namespace {

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test CA: ") + what);
}

KeyPtr NewKey() {
  KeyPtr key(EVP_EC_gen("P-256"));
  Check(key != nullptr, "key generation failed");
  return key;
}

void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  Check(ext != nullptr, "bad extension");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

CertPtr NewCert(EVP_PKEY* key, const char* commonName, X509* issuer) {
  CertPtr cert(X509_new());
  Check(cert != nullptr, "X509_new failed");
  X509_set_version(cert.get(), 2);
  unsigned char serial[8];
  Check(RAND_bytes(serial, sizeof serial) == 1, "no random serial");
  serial[0] &= 0x7f;
  BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
  BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
  BN_free(bn);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 60L * 60 * 24 * 30);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("juhuocang sample market"),
                             -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
  return cert;
}

}  // namespace

TestCa MakeTestCa(const std::string& serverIp) {
  TestCa ca;
  ca.caKey = NewKey();
  ca.caCert = NewCert(ca.caKey.get(), "sample market test CA", nullptr);
  AddExtension(ca.caCert.get(), ca.caCert.get(), NID_basic_constraints, "critical,CA:TRUE");
  AddExtension(ca.caCert.get(), ca.caCert.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
  AddExtension(ca.caCert.get(), ca.caCert.get(), NID_subject_key_identifier, "hash");
  Check(X509_sign(ca.caCert.get(), ca.caKey.get(), EVP_sha256()) > 0, "CA signing failed");

  ca.serverKey = NewKey();
  ca.serverCert = NewCert(ca.serverKey.get(), serverIp.c_str(), ca.caCert.get());
  AddExtension(ca.serverCert.get(), ca.caCert.get(), NID_basic_constraints, "critical,CA:FALSE");
  AddExtension(ca.serverCert.get(), ca.caCert.get(), NID_key_usage, "critical,digitalSignature,keyEncipherment");
  AddExtension(ca.serverCert.get(), ca.caCert.get(), NID_ext_key_usage, "serverAuth");
  AddExtension(ca.serverCert.get(), ca.caCert.get(), NID_subject_alt_name,
               ("IP:" + serverIp + ",DNS:localhost").c_str());
  AddExtension(ca.serverCert.get(), ca.caCert.get(), NID_authority_key_identifier, "keyid:always");
  Check(X509_sign(ca.serverCert.get(), ca.caKey.get(), EVP_sha256()) > 0, "server signing failed");

  BIO* bio = BIO_new(BIO_s_mem());
  Check(bio != nullptr && PEM_write_bio_X509(bio, ca.caCert.get()) == 1, "PEM output failed");
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  ca.caPem.assign(data, static_cast<std::size_t>(size));
  BIO_free(bio);
  return ca;
}

}  // namespace market
