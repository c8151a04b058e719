/*
 * Copies a Qt WebEngine certificate error into the core's own form, has the core's rule judge it
 * against the configured CA file and gives the verdict back to the browser.
 */
#include "app/widgets/configured_ca_trust.hpp"

#include <QSslCertificate>
#include <QUrl>
#include <QWebEngineCertificateError>

#include "net/net_config.hpp"
#include "shell/certificate_trust.hpp"

namespace jhc {

void AnswerCertificateError(const QWebEngineCertificateError& error) {
  BrowserCertificateError asked;
  asked.refusal = error.type() == QWebEngineCertificateError::CertificateAuthorityInvalid
                      ? CertificateRefusal::UnknownAuthority
                      : CertificateRefusal::Other;
  asked.overridable = error.isOverridable();
  for (const QSslCertificate& cert : error.certificateChain()) {
    const QByteArray der = cert.toDer();
    asked.derChain.emplace_back(der.constData(), static_cast<std::size_t>(der.size()));
  }
  // The encoded form keeps an international host name in ASCII, as certificates write it.
  asked.host = error.url().host(QUrl::FullyEncoded).toStdString();
  // Answering needs a non-const object.
  QWebEngineCertificateError answer = error;
  if (AcceptBrowserCertificate(asked, CurrentNetConfig().caFile))
    answer.acceptCertificate();
  else
    answer.rejectCertificate();
}

}  // namespace jhc
