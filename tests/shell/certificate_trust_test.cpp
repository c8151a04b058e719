/*
 * Checks the second look taken at a server certificate the browser has refused: whether its chain
 * verifies for the host against a configured CA file, and whether the refusal may then be
 * overridden. Chains are passed as DER bytes with the leaf first, authorities as paths of PEM
 * files. The fixture generates both authorities and writes their files before each test, so the
 * two tests share the data but no state.
 */
#include "shell/certificate_trust.hpp"

#include <gtest/gtest.h>
#include <openssl/x509.h>

#include "support/temp_dir.hpp"
#include "test_ca.hpp"

namespace jhc {
namespace {

std::string Der(X509* cert) {
  // Starting from null makes i2d_X509 allocate the buffer, which is why it goes back through
  // OPENSSL_free. A negative size means the encoding failed and gives an empty string.
  unsigned char* bytes = nullptr;
  const int size = i2d_X509(cert, &bytes);
  std::string der(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size > 0 ? size : 0));
  OPENSSL_free(bytes);
  return der;
}

// A loopback certificate for 127.0.0.1 signed by a throw-away authority, and
// a second authority that signed nothing here.
class CertificateTrustTest : public ::testing::Test {
 protected:
  CertificateTrustTest() : m_ca(market::MakeTestCa("127.0.0.1")), m_otherCa(market::MakeTestCa("127.0.0.1")) {
    test::WriteFileBytes(m_dir / "ca.pem", m_ca.caPem);
    test::WriteFileBytes(m_dir / "other-ca.pem", m_otherCa.caPem);
    test::WriteFileBytes(m_dir / "broken.pem", "-----BEGIN CERTIFICATE-----\nnot base64\n");
  }
  std::string file(const char* name) const { return (m_dir / name).string(); }
  std::string leaf() const { return Der(m_ca.serverCert.get()); }

  test::TempDir m_dir;
  market::TestCa m_ca;
  // Made for the same address as m_ca, so a refusal against other-ca.pem comes from the signer and
  // not from the host.
  market::TestCa m_otherCa;
};

TEST_F(CertificateTrustTest, AChainVerifiesOnlyForItsHostAgainstTheConfiguredAuthority) {
  struct Case {
    const char* name;
    std::vector<std::string> chain;
    std::string host;
    std::string caFile;
    bool verifies;
  };
  // Each refused row changes one thing in the accepted first row, so the reason for its refusal is
  // clear. The row with a trailing byte is there because d2i_X509 stops at the certificate's end
  // and does not object to what follows.
  const std::vector<Case> cases{
      {"leaf for its address", {leaf()}, "127.0.0.1", file("ca.pem"), true},
      {"leaf for its name", {leaf()}, "localhost", file("ca.pem"), true},
      {"leaf with the authority sent along", {leaf(), Der(m_ca.caCert.get())}, "127.0.0.1", file("ca.pem"), true},
      {"another address", {leaf()}, "127.0.0.2", file("ca.pem"), false},
      {"another name", {leaf()}, "market.example", file("ca.pem"), false},
      {"no configured authority", {leaf()}, "127.0.0.1", "", false},
      {"another authority", {leaf()}, "127.0.0.1", file("other-ca.pem"), false},
      {"an unreadable bundle", {leaf()}, "127.0.0.1", file("broken.pem"), false},
      {"a missing bundle", {leaf()}, "127.0.0.1", file("none.pem"), false},
      {"no certificates", {}, "127.0.0.1", file("ca.pem"), false},
      {"bytes that are no certificate", {"garbage"}, "127.0.0.1", file("ca.pem"), false},
      {"a certificate with bytes after it", {leaf() + "x"}, "127.0.0.1", file("ca.pem"), false},
      {"no host", {leaf()}, "", file("ca.pem"), false},
  };
  for (const Case& c : cases) EXPECT_EQ(ChainVerifiesForHost(c.chain, c.host, c.caFile), c.verifies) << c.name;
}

TEST_F(CertificateTrustTest, OnlyAnOverridableUnknownAuthorityRefusalIsReconsidered) {
  struct Case {
    CertificateRefusal refusal;
    bool overridable;
    bool accepted;
  };
  for (const Case& c :
       {Case{CertificateRefusal::UnknownAuthority, true, true},
        Case{CertificateRefusal::UnknownAuthority, false, false}, Case{CertificateRefusal::Other, true, false}}) {
    // The chain, host and CA file would verify in every row, leaving only the refusal and the
    // overridable flag to decide.
    const BrowserCertificateError error{c.refusal, c.overridable, {leaf()}, "127.0.0.1"};
    EXPECT_EQ(AcceptBrowserCertificate(error, file("ca.pem")), c.accepted);
  }
}

}  // namespace
}  // namespace jhc
