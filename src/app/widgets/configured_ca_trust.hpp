#pragma once
// The embedded browser checks certificates against its own store, which
// knows nothing of the configured extra certificate authorities
// ([Network] CaFile). A chain the browser refuses for an unknown authority
// is accepted only when it verifies, for the page's host, against those
// authorities; every other certificate error stays refused.
#include <QList>
#include <QSslCertificate>
#include <QString>

class QWebEngineCertificateError;

namespace jhc {

// True when chain (leaf first) is valid for host, with the configured extra
// authorities trusted besides the system's; false when none are configured.
bool TrustedByConfiguredAuthorities(const QList<QSslCertificate>& chain, const QString& host);

// Accepts or refuses a browser certificate error by the rule above.
void AnswerCertificateError(const QWebEngineCertificateError& error);

}  // namespace jhc
