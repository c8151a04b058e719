#pragma once
// The start-up configuration's extra certificate authorities ([Network]
// CaFile), trusted by the embedded browser as the HTTP layer trusts them. A
// page's certificate error is overridden only for a chain that the bundle
// vouches for and that names the host asked for; every other error stays.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <filesystem>

class QWebEnginePage;

namespace jhc {

class ExtraCaTrust final : public QObject {
  Q_OBJECT
 public:
  // An empty path, or a bundle that cannot be read, vouches for nothing.
  explicit ExtraCaTrust(const std::filesystem::path& caFile, QObject* parent = nullptr);

  // Follows the page's certificate errors from now on.
  void watch(QWebEnginePage* page);

  // The chain (DER, the server's certificate first) leads to a certificate
  // of the bundle and the server's certificate is valid for host.
  bool vouchesFor(const QList<QByteArray>& derChain, const QString& host) const;

 private:
  QByteArray m_bundle;  // PEM
};

}  // namespace jhc
