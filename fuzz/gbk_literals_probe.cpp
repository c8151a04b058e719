// Prints the bytes of narrow literals of several shapes, one "name hex" line
// each. Built once by GCC with its GB18030 execution charset and once from the
// generated copies by clang: the two outputs must be the same.
#include <cstdio>
#include <string_view>

#include "core/dialogs.hpp"
#include "itemlist/add_to_list.hpp"
#include "settings/startup_config.hpp"
#include "text/text_between.hpp"

#define PROBE_MACRO \
  "宝贝"          \
  "属性"

namespace {

struct Probe {
  const char* name;
  std::string_view bytes;
};

constexpr char kArray[] = "店铺街";
constexpr char kAscii = 'A';

const Probe kProbes[] = {
    {"plain", "中文"},
    {"hex-digits-after", "中a1F7"},
    {"hex-escape-before", "\x41中"},
    {"octal-escape-around", "\101中\0017"},
    {"full-width-space", "　"},
    {"middle-dot", "·"},
    {"euro", "€"},
    {"four-byte", "😀"},
    {"quote-escape", "\"引号\"\\"},
    {"concatenated",
     "新"
     "天猫"},
    {"macro", PROBE_MACRO},
    {"raw", R"(中"\)"},
    {"raw-delimited", R"re(价格\d+"(.*?)")re"},
    {"raw-lines", R"(第一行
第二行)"},
    {"array", std::string_view(kArray, sizeof kArray - 1)},
    {"char", std::string_view(&kAscii, 1)},
    {"with-nul", std::string_view("甲\0乙", 5)},
    {"digit-separator", 1'000 == 1000 ? "千" : "x"},
    {"header-placeholder", jhc::kQuotePlaceholder},
    {"header-credentials", jhc::kCredentialsRefusedMessage},
    {"header-listing", jhc::kListingAlreadyRunning},
    {"header-title", jhc::kDefaultMessageTitle},
};

}  // namespace

int main() {
  // u8 literals stay UTF-8 whatever the execution charset.
  const char8_t utf8[] = u8"中";
  std::printf("u8 %02x%02x%02x\n", utf8[0], utf8[1], utf8[2]);
  for (const Probe& p : kProbes) {
    std::printf("%s ", p.name);
    for (unsigned char c : p.bytes) std::printf("%02x", c);
    std::printf("\n");
  }
  return 0;
}
