#pragma once
// The embedded browser's certificate refusals answered by the core's rule
// (shell/certificate_trust.hpp): a chain from an authority only the
// configuration names is taken when it verifies for the page's host; every
// other refusal stands.
class QWebEngineCertificateError;

namespace jhc {

void AnswerCertificateError(const QWebEngineCertificateError& error);

}  // namespace jhc
