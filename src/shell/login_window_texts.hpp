#pragma once
// The marketplace log-in window: its texts, its layout and the address its
// browser opens. The log-in stays in the process-wide cookie jar, which the
// page reads share.
#include <string>
#include <string_view>

namespace jhc {

struct LoginWindowTexts {
  static constexpr const char* kTitle = "浏览器（在店铺采集不能列出宝贝的情况下，登陆一下淘宝即可列出）";
  static constexpr const char* kNote =
      "1.请勿担心安全问题，本页面是淘宝官网网页！\r\n2.如果担心安全问题，建议使用小号或子账号登陆。\r\n3."
      "登陆成功后，关闭该窗口即可！";
};

// "https://" + MarketplaceLoginHost + "/".
std::string LoginAddress(std::string_view marketplaceLoginHost);

}  // namespace jhc
