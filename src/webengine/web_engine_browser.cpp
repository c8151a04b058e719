#include "webengine/web_engine_browser.hpp"

#include <QEventLoop>
#include <QTimer>
#include <QUrl>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <memory>

#include "net/transfer_outcome.hpp"
#include "text/codepage.hpp"
#include "text/html_to_gbk.hpp"

namespace jhc {
namespace {

int ReadyStateNumber(const QString& state) {
  if (state == QLatin1String("complete")) return kReadyStateComplete;
  if (state == QLatin1String("interactive")) return 3;
  if (state == QLatin1String("loaded")) return 2;
  if (state == QLatin1String("loading")) return 1;
  return 0;
}

// The document is HTML, so what GBK cannot hold is written as a character
// reference instead of being lost.
std::string ToGbk(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return Utf8HtmlToGbk(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

// The web layer's words for a load that failed; empty for one that was
// only stopped (a newer navigation took over) or that brought a page.
std::string LoadFailureText(const QWebEngineLoadingInfo& info) {
  // Chromium's net error numbers: ERR_ABORTED, ERR_TIMED_OUT, ERR_CONNECTION_TIMED_OUT.
  constexpr int kAborted = -3;
  constexpr int kTimedOut = -7;
  constexpr int kConnectionTimedOut = -118;
  if (info.errorCode() == kAborted) return {};
  switch (info.errorDomain()) {
    case QWebEngineLoadingInfo::NoErrorDomain:
    case QWebEngineLoadingInfo::HttpStatusCodeDomain:
      return {};
    case QWebEngineLoadingInfo::CertificateErrorDomain:
      return TransferFailureText(TransferFailure::Untrusted);
    case QWebEngineLoadingInfo::ConnectionErrorDomain:
      if (info.errorCode() == kTimedOut || info.errorCode() == kConnectionTimedOut)
        return TransferFailureText(TransferFailure::TimedOut);
      return TransferFailureText(TransferFailure::Network);
    case QWebEngineLoadingInfo::InternalErrorDomain:
    case QWebEngineLoadingInfo::HttpErrorDomain:
    case QWebEngineLoadingInfo::FtpErrorDomain:
    case QWebEngineLoadingInfo::DnsErrorDomain:
      return TransferFailureText(TransferFailure::Network);
  }
  return TransferFailureText(TransferFailure::Network);
}

}  // namespace

WebEngineBrowser::WebEngineBrowser(QWebEnginePage* page, QObject* parent) : QObject(parent), m_page(page) {
  connect(page, &QWebEnginePage::loadStarted, this, [this] { m_loading = true; });
  connect(page, &QWebEnginePage::loadFinished, this, [this](bool) {
    m_loading = false;
    m_titleStale = false;
  });
  connect(page, &QWebEnginePage::titleChanged, this, [this] { m_titleStale = false; });
  connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
    if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus) m_loadFailure = LoadFailureText(info);
  });
}

void WebEngineBrowser::navigate(const std::string& address) {
  if (!m_page) return;
  const std::string utf8 = GbkToUtf8(address);
  // Busy from the moment the address is written, as the platform's control was;
  // loadStarted comes only after the next turn of the event loop.
  m_loading = true;
  m_titleStale = true;
  m_loadFailure.clear();
  m_page->load(QUrl::fromUserInput(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))));
}

std::string WebEngineBrowser::title() {
  if (!m_page || m_titleStale) return {};
  return ToGbk(m_page->title());
}

int WebEngineBrowser::readyState() {
  if (!m_page) return 0;
  std::optional<QVariant> state = evaluate(QStringLiteral("document.readyState"));
  if (!state) return m_loading ? 1 : 0;
  const int number = ReadyStateNumber(state->toString());
  // While the engine still loads the new address the old document may answer;
  // it must not pass for the new one.
  if (m_loading && number == kReadyStateComplete) return 1;
  return number;
}

bool WebEngineBrowser::busy() { return m_page && m_loading; }

std::string WebEngineBrowser::documentHtml() {
  if (!m_page) return {};
  std::optional<QVariant> html =
      evaluate(QStringLiteral("document.documentElement ? document.documentElement.outerHTML : ''"));
  if (!html) return {};
  return ToGbk(html->toString());
}

std::optional<QVariant> WebEngineBrowser::evaluate(const QString& script) {
  struct Answer {
    bool arrived = false;
    QVariant value;
    QEventLoop loop;
  };
  // The answer outlives this call when the page answers late.
  auto answer = std::make_shared<Answer>();
  std::weak_ptr<Answer> weak = answer;
  m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [weak](const QVariant& value) {
    if (auto a = weak.lock()) {
      a->arrived = true;
      a->value = value;
      a->loop.quit();
    }
  });
  if (!answer->arrived) {
    QTimer::singleShot(static_cast<int>(m_scriptTimeout.count()), &answer->loop, &QEventLoop::quit);
    answer->loop.exec();
  }
  if (!answer->arrived) return std::nullopt;
  return answer->value;
}

}  // namespace jhc
