#include "shell/tray_tip.hpp"

#include <gtest/gtest.h>

#include "shell/shell_model.hpp"

namespace jhc {
namespace {

TEST(TrayTipTest, CutsTo127BytesOnACharacterBoundary) {
  const std::string han = "聚";  // two bytes
  ASSERT_EQ(han.size(), 2u);
  struct Case {
    std::string title;
    std::string tip;
  };
  const std::vector<Case> cases{
      {"", ""},
      {kMainWindowTitle, kMainWindowTitle},
      {std::string(127, 'a'), std::string(127, 'a')},
      {std::string(128, 'a'), std::string(127, 'a')},
      // 63 characters are 126 bytes; the 64th would end at byte 128.
      {[&] {
         std::string s;
         for (int i = 0; i < 64; ++i) s += han;
         return s;
       }(),
       [&] {
         std::string s;
         for (int i = 0; i < 63; ++i) s += han;
         return s;
       }()},
      // One ASCII byte first: the 63rd character ends exactly at byte 127.
      {[&] {
         std::string s = "a";
         for (int i = 0; i < 64; ++i) s += han;
         return s;
       }(),
       [&] {
         std::string s = "a";
         for (int i = 0; i < 63; ++i) s += han;
         return s;
       }()},
  };
  for (const Case& c : cases) {
    const std::string tip = TrayTip(c.title);
    EXPECT_EQ(tip, c.tip) << c.title.size();
    EXPECT_LE(tip.size(), kTrayTipBytes);
  }
}

}  // namespace
}  // namespace jhc
