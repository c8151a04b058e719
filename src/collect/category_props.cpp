#include "collect/category_props.hpp"

#include "text/gbk.hpp"
#include "text/pattern_matcher.hpp"
#include "text/replace_many.hpp"
#include "text/text_between.hpp"

namespace jhc {
namespace {

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t p = FindGbkFromBoundary(text, std::string_view(&separator, 1), start);
    if (p == std::string_view::npos) {
      out.emplace_back(text.substr(start));
      return out;
    }
    out.emplace_back(text.substr(start, p - start));
    start = p + 1;
  }
}

// Group g of the first match, empty when there is none or the pattern is bad.
std::string FirstGroup(std::string_view subject, const std::string& pattern, int g) {
  PatternMatcher matcher;
  if (!matcher.create(pattern)) return {};
  if (matcher.execute(subject) < 1) return {};
  return matcher.groupText(1, g);
}

}  // namespace

PropertyMapping MapDetailProps(std::string_view detailProps, std::string_view categoryDefinitions,
                               std::string_view itemAnswer, bool isMall) {
  PropertyMapping out;
  // Values go into patterns, so their pattern characters are escaped; a "/"
  // becomes the pattern of the JSON form of a slash.
  std::string p =
      ReplaceMany(detailProps, {{"(", "\\("}, {")", "\\)"}, {"/", "\\\\\\/"}, {"+", "\\+"}, {"*", "\\*"}});
  const std::vector<std::string> pairs = Split(p, ';');
  for (const std::string& pair : pairs) {
    const std::vector<std::string> parts = Split(pair, ':');
    if (parts.size() < 2 || parts[1].empty()) continue;
    const std::string& name = parts[0];
    std::string value = parts[1];

    std::string pid, vid;
    {
      PatternMatcher matcher;
      if (matcher.create("name_alias\":\"" + value + "\",\"pid\":(\\d*?),\"prop_name\":\"" + name +
                         "\",\"sort_order\":.*?,\"status\":\".*?\",\"vid\"(:\\d*?)}") &&
          matcher.execute(categoryDefinitions) > 0) {
        pid = matcher.groupText(1, 1);
        vid = matcher.groupText(1, 2);
      }
    }
    if (pid.empty()) {
      pid = FirstGroup(categoryDefinitions,
                       "name\":\"" + name + "\",\"parent_pid\":\\d*?,\"parent_vid\":\\d*?,\"pid\":(\\d*?),", 1);
      vid = FirstGroup(categoryDefinitions,
                       "name_alias\":\"" + value + "\",\"pid\":" + pid +
                           ",\"prop_name\":\".*?\",\"sort_order\":.*?,\"status\":\".*?\",\"vid\"(:\\d*?)}",
                       1);
    }
    if (!vid.empty()) {
      p = ReplaceMany(p, {{pair, pid + vid}});
      continue;
    }

    // A value of the seller's own: the item page may show it as an option.
    value = ReplaceMany(value, {{"\\\\\\/", "\\/"}});
    const std::string pagePattern =
        isMall ? "<li data-value=\"(.*?)\" (title)=\"(" + value + ")\""
               : "<li data-value=\"(.*?)(\".*?|\".*?\\s<a.*?\\s.*?)<span>(" + value + ")</span>";
    value = ReplaceMany(value, {{"\\(", "("}, {"\\)", ")"}, {"\\/", "/"}, {"\\+", "+"}, {"\\*", "*"}});
    std::string dataValue, shown;
    {
      PatternMatcher matcher;
      if (matcher.create(pagePattern) && matcher.execute(itemAnswer) > 0) {
        dataValue = matcher.groupText(1, 1);
        shown = matcher.groupText(1, 3);
      }
    }
    if (!dataValue.empty()) {
      p = ReplaceMany(p, {{pair, dataValue}});
      out.propAlias += dataValue + ":" + shown + ";";
    } else {
      p = ReplaceMany(p, {{pair, pid + ":" + std::string(kCustomValueId)}});
      out.inputPids = pid + "," + out.inputPids;
      out.inputValues = value + "," + out.inputValues;
    }
  }
  out.cateProps = std::move(p);
  return out;
}

std::string CategoryPropsAddress(std::string_view categoryPropsHost, std::string_view cid) {
  return "http://" + std::string(categoryPropsHost) + "/apitools/ajax_props.do?act=props&cid=" + std::string(cid);
}

std::string MallSkuList(std::string_view itemAnswer) {
  std::string sku;
  PatternMatcher matcher;
  if (matcher.create(R"re(";(.*?);":{.*?"price":"(.*?)","priceCent":.*?,"skuId":.*?,"stock":(.*?)})re")) {
    const int n = matcher.execute(itemAnswer);
    for (int i = 1; i <= n; ++i)
      sku = matcher.groupText(i, 2) + ":" + matcher.groupText(i, 3) + "::" + matcher.groupText(i, 1) + ";" + sku;
  }
  sku = ReplaceMany(sku, {{"-1:-1;", ""}});
  return sku + ";";
}

std::vector<OrdinarySku> OrdinarySkus(std::string_view itemAnswer) {
  static const std::string kPattern =
      "\";(.*?);\":\r\n {\r\n \"skuId\" : \".*?\",\r\n \"oversold\":\r\n     \"false\"\r\n ,\r\n     \"price\" : "
      "\"(.*?)\",\r\n     \"stock\" :\r\n       \".*?\"\r\n       }";
  std::vector<OrdinarySku> out;
  PatternMatcher matcher;
  if (!matcher.create(kPattern)) return out;
  const int n = matcher.execute(itemAnswer);
  for (int i = 1; i <= n; ++i) out.push_back({matcher.groupText(i, 1), matcher.groupText(i, 2)});
  return out;
}

std::string StockServiceAddress(std::string_view itemAnswer) {
  const std::string rest = TextBetween(itemAnswer, "b=#引号", "#引号");
  return rest.empty() ? std::string() : "https:" + rest;
}

std::string StockRequestHeaders(std::string_view marketplaceItemHost, std::string_view itemId,
                                std::string_view skuStockHost) {
  return "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\nReferer: https://" +
         std::string(marketplaceItemHost) + "/item.htm?id=" + std::string(itemId) +
         "\r\nUser-Agent: Mozilla/4.0\r\nHost: " + std::string(skuStockHost) + "\r\nPragma: no-cache\r\n";
}

std::string OrdinarySkuList(const std::vector<OrdinarySku>& skus, std::string_view stockAnswer) {
  PatternMatcher matcher;
  int stocks = 0;
  if (matcher.create(R"re("stock": "(.*?)")re")) stocks = matcher.execute(stockAnswer);
  std::string sku;
  for (std::size_t i = 0; i < skus.size(); ++i) {
    const std::string stock = static_cast<int>(i) < stocks ? matcher.groupText(static_cast<int>(i) + 1, 1) : "";
    sku = skus[i].price + ":" + stock + "::" + skus[i].path + ";" + sku;
  }
  return sku + ";";
}

}  // namespace jhc
