/*
 * Gives a page whose certificate the browser engine refused a second hearing, by verifying its
 * chain with OpenSSL against the configured bundle. The constructor reads the bundle into memory;
 * watch hooks a page's error signal and passes the chain as DER to vouchesFor, whose answer picks
 * accept or reject. The bundle is parsed anew for each question, so no OpenSSL object outlives a
 * call.
 */
#include "webengine/extra_ca_trust.hpp"

#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>
#include <QUrl>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <memory>

namespace jhc {
namespace {

// These deleters pair each OpenSSL type with its own release function, so the early returns in
// vouchesFor free whatever was built so far.
struct X509Free {
  void operator()(X509* c) const { X509_free(c); }
};
struct StoreFree {
  void operator()(X509_STORE* s) const { X509_STORE_free(s); }
};
struct ContextFree {
  void operator()(X509_STORE_CTX* c) const { X509_STORE_CTX_free(c); }
};
struct StackFree {
  void operator()(STACK_OF(X509) * s) const { sk_X509_pop_free(s, X509_free); }
};
struct BioFree {
  void operator()(BIO* b) const { BIO_free(b); }
};

// d2i_X509 advances the pointer it is given, hence the local one. Bytes that do not parse give
// null.
std::unique_ptr<X509, X509Free> FromDer(const QByteArray& der) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(der.constData());
  return std::unique_ptr<X509, X509Free>(d2i_X509(nullptr, &bytes, der.size()));
}

}  // namespace

ExtraCaTrust::ExtraCaTrust(const std::filesystem::path& caFile, QObject* parent) : QObject(parent) {
  if (caFile.empty()) return;
  QFile file(QString::fromStdString(caFile.string()));
  if (file.open(QIODevice::ReadOnly)) m_bundle = file.readAll();
}

void ExtraCaTrust::watch(QWebEnginePage* page) {
  // Without a bundle nothing is connected, and the page keeps the engine's own handling of
  // certificate errors.
  if (page == nullptr || m_bundle.isEmpty()) return;
  connect(page, &QWebEnginePage::certificateError, this, [this](const QWebEngineCertificateError& error) {
    QList<QByteArray> chain;
    for (const QSslCertificate& certificate : error.certificateChain()) chain.push_back(certificate.toDer());
    QWebEngineCertificateError answer = error;
    if (answer.isOverridable() && vouchesFor(chain, error.url().host()))
      answer.acceptCertificate();
    else
      answer.rejectCertificate();
  });
}

bool ExtraCaTrust::vouchesFor(const QList<QByteArray>& derChain, const QString& host) const {
  if (m_bundle.isEmpty() || derChain.isEmpty() || host.isEmpty()) return false;
  std::unique_ptr<X509_STORE, StoreFree> store(X509_STORE_new());
  std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(m_bundle.constData(), static_cast<int>(m_bundle.size())));
  int authorities = 0;
  // The store takes its own reference, so ca is freed whether or not it was added.
  while (X509* ca = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
    if (X509_STORE_add_cert(store.get(), ca) == 1) ++authorities;
    X509_free(ca);
  }
  if (authorities == 0) return false;

  std::unique_ptr<X509, X509Free> leaf = FromDer(derChain.front());
  if (!leaf) return false;
  std::unique_ptr<STACK_OF(X509), StackFree> intermediates(sk_X509_new_null());
  // Entry 0 is the leaf, so this starts at 1. Intermediates only help to build a path and are not
  // trusted themselves; one that does not parse is left out.
  for (qsizetype i = 1; i < derChain.size(); ++i)
    if (std::unique_ptr<X509, X509Free> cert = FromDer(derChain[i])) sk_X509_push(intermediates.get(), cert.release());

  // The context borrows the store, leaf and intermediates. Declared last, it is destroyed first,
  // while they still exist.
  std::unique_ptr<X509_STORE_CTX, ContextFree> context(X509_STORE_CTX_new());
  if (X509_STORE_CTX_init(context.get(), store.get(), leaf.get(), intermediates.get()) != 1) return false;
  X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(context.get());
  const QByteArray hostBytes = host.toLatin1();
  const QHostAddress address(host);
  // An address is checked against the certificate's IP entries, a name against its DNS names.
  if (!address.isNull()) {
    if (X509_VERIFY_PARAM_set1_ip_asc(param, hostBytes.constData()) != 1) return false;
  } else if (X509_VERIFY_PARAM_set1_host(param, hostBytes.constData(), static_cast<size_t>(hostBytes.size())) != 1) {
    return false;
  }
  // Failure is 0 or a negative number, so only 1 counts as verified.
  return X509_verify_cert(context.get()) == 1;
}

}  // namespace jhc
