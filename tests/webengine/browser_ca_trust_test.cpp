// The configuration's extra CA bundle reaches the embedded browser: a page of
// the sample marketplace's TLS listener loads when the bundle vouches for
// its certificate and the host it was asked by, and stays refused otherwise.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <fstream>

#include "support/market_sample_market.hpp"
#include "support/temp_dir.hpp"
#include "webengine/extra_ca_trust.hpp"

namespace jhc {
namespace {

using test::SampleMarket;

// Loads the address in a fresh page; true when it loaded.
bool Loads(const QString& address, const std::filesystem::path& caFile) {
  QWebEngineProfile profile;
  QWebEnginePage page(&profile);
  ExtraCaTrust trust(caFile);
  trust.watch(&page);
  std::optional<bool> loaded;
  QObject::connect(&page, &QWebEnginePage::loadFinished, [&loaded](bool ok) { loaded = ok; });
  page.load(QUrl(address));
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (loaded) loop.quit();
  });
  poll.start(20);
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  limit.start(30000);
  loop.exec();
  return loaded.value_or(false);
}

TEST(ExtraCaTrust, OnlyTheBundlesOwnCertificateForItsOwnHostLoads) {
  SampleMarket market;
  test::TempDir dir;
  const std::filesystem::path other = dir.path() / "other.pem";
  // A bundle that holds some other authority (the system's, where there is one) vouches for nothing here.
  std::ofstream(other) << "-----BEGIN CERTIFICATE-----\nnot a certificate\n-----END CERTIFICATE-----\n";
  const QString secure = QString::fromStdString(market.tlsBaseUrl()) + "/";

  struct Case {
    const char* name;
    QString address;
    std::filesystem::path bundle;
    bool loads;
  };
  const Case cases[] = {
      {"the bundle of the market's authority", secure, market.caFile(), true},
      {"no bundle", secure, {}, false},
      {"a bundle without that authority", secure, other, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Loads(c.address, c.bundle), c.loads) << c.name;
}

// The listener's own chain, as a browser receives it.
QList<QByteArray> ServerChain(const SampleMarket& market) {
  QSslSocket socket;
  socket.setPeerVerifyMode(QSslSocket::QueryPeer);
  socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), static_cast<quint16>(market.tlsPort()));
  socket.waitForEncrypted(10000);
  QList<QByteArray> chain;
  for (const QSslCertificate& certificate : socket.peerCertificateChain()) chain.push_back(certificate.toDer());
  return chain;
}

TEST(ExtraCaTrust, TheServersCertificateMustNameTheHost) {
  SampleMarket market;
  const QList<QByteArray> chain = ServerChain(market);
  ASSERT_FALSE(chain.isEmpty());
  const ExtraCaTrust trust(market.caFile());
  struct Case {
    const char* host;
    bool vouched;
  };
  for (const Case& c : {Case{"127.0.0.1", true}, Case{"localhost", true}, Case{"127.0.0.9", false},
                        Case{"shop.example", false}, Case{"", false}})
    EXPECT_EQ(trust.vouchesFor(chain, QString::fromLatin1(c.host)), c.vouched) << c.host;
  // Without the server's own certificate first, the chain leads nowhere.
  EXPECT_FALSE(trust.vouchesFor(chain.mid(1), QStringLiteral("127.0.0.1")));
}

}  // namespace
}  // namespace jhc
