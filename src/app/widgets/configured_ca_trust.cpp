#include "app/widgets/configured_ca_trust.hpp"

#include <QSslConfiguration>
#include <QUrl>
#include <QWebEngineCertificateError>

#include "net/net_config.hpp"

namespace jhc {

namespace {

// QSslCertificate::verify looks the roots up in the default configuration,
// so the extra authorities are added there (once each).
bool TrustExtraAuthorities() {
  const std::string caFile = CurrentNetConfig().caFile;
  if (caFile.empty()) return false;
  const QList<QSslCertificate> extra = QSslCertificate::fromPath(QString::fromStdString(caFile), QSsl::Pem);
  if (extra.isEmpty()) return false;
  QSslConfiguration config = QSslConfiguration::defaultConfiguration();
  QList<QSslCertificate> known = config.caCertificates();
  bool added = false;
  for (const QSslCertificate& ca : extra) {
    if (known.contains(ca)) continue;
    known.append(ca);
    added = true;
  }
  if (added) {
    config.setCaCertificates(known);
    QSslConfiguration::setDefaultConfiguration(config);
  }
  return true;
}

}  // namespace

bool TrustedByConfiguredAuthorities(const QList<QSslCertificate>& chain, const QString& host) {
  if (chain.isEmpty() || host.isEmpty() || !TrustExtraAuthorities()) return false;
  return QSslCertificate::verify(chain, host).isEmpty();
}

void AnswerCertificateError(const QWebEngineCertificateError& error) {
  QWebEngineCertificateError answer = error;
  if (answer.type() == QWebEngineCertificateError::CertificateAuthorityInvalid && answer.isOverridable() &&
      TrustedByConfiguredAuthorities(answer.certificateChain(), answer.url().host())) {
    answer.acceptCertificate();
    return;
  }
  answer.rejectCertificate();
}

}  // namespace jhc
