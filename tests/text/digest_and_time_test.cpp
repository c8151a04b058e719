#include <gtest/gtest.h>

#include "support/text_fixed_clock.hpp"
#include "text/clock.hpp"
#include "text/md5_hex.hpp"

namespace jhc {
namespace {

TEST(Md5Hex, Rfc1321TestSuite) {
  const std::pair<std::string, std::string> suite[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [text, digest] : suite) {
    EXPECT_EQ(Md5Hex(text), digest) << text;
    EXPECT_EQ(Md5Hex(text, /*shortForm=*/true), digest.substr(8, 16)) << text;
  }
  // The digest is of the GBK bytes.
  EXPECT_EQ(Md5Hex("中"), Md5Hex("\xD6\xD0"));
}

TEST(UnixTimestampText, LocalClockReadAsChinaStandardTime) {
  FixedClock clock({1970, 1, 1, 8, 0, 1, 250});
  EXPECT_EQ(UnixTimestampText(/*seconds=*/true, clock), "1");
  EXPECT_EQ(UnixTimestampText(false, clock), "1250");
  clock.set({2015, 8, 3, 20, 30, 15, 7});
  EXPECT_EQ(UnixTimestampText(true, clock), "1438605015");
  EXPECT_EQ(UnixTimestampText(false, clock), "1438605015007");
  clock.set({2024, 2, 29, 0, 0, 0, 0});
  EXPECT_EQ(UnixTimestampText(true, clock), "1709136000");
}

TEST(LogTimestamp, FourForms) {
  struct Case {
    LocalDateTime t;
    const char* expected;
  };
  const Case cases[] = {
      {{2026, 3, 5, 14, 7, 9}, "2026年3月5日14时7分9秒"},   {{2026, 3, 5, 14, 7, 0}, "2026年3月5日14时7分"},
      {{2026, 3, 5, 14, 0, 0}, "2026年3月5日14时"},         {{2026, 3, 5, 0, 0, 0}, "2026年3月5日"},
      {{2026, 12, 31, 0, 0, 5}, "2026年12月31日0时0分5秒"}, {{2026, 12, 31, 9, 0, 5}, "2026年12月31日9时0分5秒"},
  };
  for (const Case& c : cases) EXPECT_EQ(LogTimestamp(c.t), c.expected);
}

TEST(DateText, PadsMonthAndDay) {
  EXPECT_EQ(DateText(2015, 8, 3), "2015-08-03");
  EXPECT_EQ(DateText(2015, 12, 31), "2015-12-31");
  EXPECT_EQ(DateText(100, 1, 1), "100-01-01");
}

}  // namespace
}  // namespace jhc
