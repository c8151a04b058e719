#include "collect/mobile_description_pages.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace jhc {
namespace {

TEST(MobileDescriptionPages, ReadsTheArrayAsJsonDoes) {
  struct Case {
    const char* name;
    std::string answer;  // GBK, as the pipeline has it
    std::optional<std::string> pages;
  };
  const Case cases[] = {
      {"pages joined without separators", R"({"pages":["<img>a</img>","<txt>b</txt>"]})", "<img>a</img><txt>b</txt>"},
      {"the seller's commas and quotes stay", R"({"pages":["<txt>表情,逗号</txt>","<txt>引号\"和制表\t结束</txt>"]})",
       "<txt>表情,逗号</txt><txt>引号\"和制表\t结束</txt>"},
      {"escaped slash and backslash", R"({"pages":["<img>http:\/\/x\/1.jpg<\/img>","a\\b"]})",
       "<img>http://x/1.jpg</img>a\\b"},
      {"a unicode escape GBK has", R"({"pages":["\u4e2d\u6587"]})", "中文"},
      {"an emoji as a surrogate pair is carried", R"({"pages":["\ud83d\ude00!"]})", "&#128512;!"},
      {"the euro sign", R"({"pages":["\u20ac9"]})",
       "\x80"
       "9"},
      {"a GBK character whose trail byte is a backslash", "{\"pages\":[\"\x81\x5C\"]}", "\x81\x5C"},
      {"blanks between the parts", "{\"pages\" : [ \"a\" , \"b\" ] }", "ab"},
      {"no pages", R"({"pages":[]})", ""},
      {"no array", R"({"data":{}})", std::nullopt},
      {"a cut answer", R"({"pages":["<img>a</im)", std::nullopt},
      {"a cut array", R"({"pages":["a",)", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MobileDescriptionPages(c.answer), c.pages);
  }
}

}  // namespace
}  // namespace jhc
