/*
 * Checks that a secret stays out of printed output while its value survives copies and moves, and
 * that a credential list hands out its pairs in turn.
 */
#include "settings/secret_text.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "settings/credential_list.hpp"

namespace jhc {
namespace {

constexpr const char* kSecret = "0123456789abcdef0123456789abcdef";

TEST(SecretTextTest, PrintingShowsAMaskOnly) {
  const ServiceCredential c{"12345699", SecretText(kSecret)};
  std::ostringstream out;
  out << c << ' ' << c.appSecret;
  EXPECT_EQ(out.str().find(kSecret), std::string::npos);
  EXPECT_NE(out.str().find("12345699"), std::string::npos);
  EXPECT_NE(out.str().find("********"), std::string::npos);
  // Goes through GoogleTest's own printer, which failure messages use. Looking for the first four
  // characters also catches a partly masked value.
  EXPECT_EQ(::testing::PrintToString(c.appSecret).find("0123"), std::string::npos);
  EXPECT_EQ(c.appSecret.reveal(), kSecret);
}

TEST(SecretTextTest, CopiesAndMovesKeepTheValueAndEmptyTheSource) {
  SecretText a(kSecret);
  SecretText b = a;
  EXPECT_EQ(b.reveal(), kSecret);
  SecretText c = std::move(a);
  EXPECT_EQ(c.reveal(), kSecret);
  EXPECT_TRUE(a.empty());  // NOLINT(bugprone-use-after-move): moved-from secrets are wiped
  b = SecretText("other");
  EXPECT_EQ(b.reveal(), "other");
  // Assigning over a secret that is already set must replace it whole and empty the source, just
  // as move construction does.
  b = std::move(c);
  EXPECT_EQ(b.reveal(), kSecret);
  EXPECT_TRUE(c.empty());  // NOLINT(bugprone-use-after-move)
}

TEST(CredentialListTest, RoundRobinWalksThePairsInOrder) {
  CredentialList list({{"aaaaaa01", SecretText("s1")}, {"aaaaaa02", SecretText("s2")}, {"aaaaaa03", SecretText("s3")}});
  std::string keys;
  // The index wraps at the end of the list: with three pairs, indexes 3 and 6 give the first pair
  // again. substr(6) keeps the last two characters, "01" of "aaaaaa01".
  for (std::size_t i = 0; i < 7; ++i) keys += list.roundRobin(i).appKey.substr(6) + " ";
  EXPECT_EQ(keys, "01 02 03 01 02 03 01 ");
}

}  // namespace
}  // namespace jhc
