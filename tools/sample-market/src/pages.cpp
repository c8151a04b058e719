#include "pages.hpp"

#include <algorithm>
#include <cstdint>
#include <map>

#include "text/codepage.hpp"
#include "text/md5_hex.hpp"

namespace market {
namespace {

std::string Gbk(const std::string& utf8) { return jhc::Utf8ToGbk(utf8); }

// JSON string content; slashes are escaped only where the real service does.
std::string JsonText(const std::string& text, bool escapeSlash = false) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '/':
        out += escapeSlash ? "\\/" : "/";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string Joined(const std::vector<std::string>& lines, const std::string& separator) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? separator : "") + lines[i];
  return out;
}

// Scripts and styles the real page carries ahead of its data; the engine only
// looks for the title beyond byte 5000, so this keeps the item data behind it.
std::string Padding() {
  std::string out = "<style type=\"text/css\">\r\n";
  for (int i = 0; out.size() < 5400; ++i)
    out += ".tb-gallery-" + std::to_string(i) + " { margin: 0 auto; border: 0; width: 100%; }\r\n";
  return out + "</style>\r\n";
}

std::string RecognitionScript(const Item& item) {
  switch (item.recognition) {
    case Recognition::ItemIdDoubleQuote:
      return "  itemId:\"" + item.id + "\",\r\n";
    case Recognition::ItemIdSingleQuote:
      return "  itemId:'" + item.id + "',\r\n";
    default:
      return {};
  }
}

std::string RecognitionInput(const Item& item) {
  switch (item.recognition) {
    case Recognition::ItemIdInput:
      return "<input type=\"hidden\" name=\"item_id\" value=\"" + item.id + "\"/>\r\n";
    case Recognition::JItemIdInput:
      return "<input type=\"hidden\" id=\"J_itemId\" value='" + item.id + "'/>\r\n";
    default:
      return {};
  }
}

std::string SaleOptions(const Item& item, const Hosts& hosts) {
  std::string out;
  std::vector<std::string> order;
  for (const SaleOption& option : item.options)
    if (std::find(order.begin(), order.end(), option.propName) == order.end()) order.push_back(option.propName);
  const std::string thumb = item.mall ? "_40x40q90.jpg" : "_30x30.jpg";
  for (const std::string& prop : order) {
    out += "<dl class=\"tb-prop\"><dt class=\"tb-metatit\">" + prop + "</dt>\r\n<dd><ul data-property=\"" + prop +
           "\" class=\"J_TSaleProp\">\r\n";
    for (const SaleOption& option : item.options) {
      if (option.propName != prop) continue;
      // One option per group of lines: the engine's patterns stop at line ends.
      out += "<li data-value=\"" + option.dataValue + "\" title=\"" + option.shownName + "\">\r\n";
      if (!option.swatch.empty())
        out += "<a href=\"#\" style=\"background:url(" + ExpandHosts(option.swatch, hosts.market) + thumb +
               ") center no-repeat;\">\r\n";
      else
        out += "<a href=\"#\">\r\n";
      out += "<span>" + option.shownName + "</span></a>\r\n</li>\r\n";
    }
    out += "</ul></dd></dl>\r\n";
  }
  return out;
}

std::string SkuMapOrdinary(const Item& item) {
  std::string out = "\"skuMap\" : {";
  for (std::size_t i = 0; i < item.skus.size(); ++i) {
    const Sku& sku = item.skus[i];
    if (i) out += "\r\n,";
    out += "\";" + sku.path + ";\":\r\n {\r\n \"skuId\" : \"" + std::to_string(3100 + i) +
           "\",\r\n \"oversold\":\r\n     \"false\"\r\n ,\r\n     \"price\" : \"" + sku.price +
           "\",\r\n     \"stock\" :\r\n       \"2\"\r\n       }";
  }
  return out + "\r\n}\r\n";
}

std::string SkuMapMall(const Item& item) {
  std::string out = "\"skuMap\":{";
  for (std::size_t i = 0; i < item.skus.size(); ++i) {
    const Sku& sku = item.skus[i];
    std::string cents = sku.price;
    const auto dot = cents.find('.');
    if (dot != std::string::npos) cents.erase(dot, 1);
    out += (i ? "," : "") + std::string("\";") + sku.path + ";\":{\"oversold\":false,\"price\":\"" + sku.price +
           "\",\"priceCent\":" + cents + ",\"skuId\":\"" + std::to_string(4100 + i) + "\",\"stock\":" + sku.stock + "}";
  }
  return out + "}\r\n";
}

std::string FoodDates(const Item& item) {
  if (item.producedFrom.empty() && item.producedTo.empty()) return {};
  if (item.mall)
    return "<div class=\"tm-food\">生产日期: \r\n" + std::string(10, '\t') + "    " + item.producedFrom + " " +
           std::string(10, '\t') + "     至 " + item.producedTo + std::string(9, '\t') + "</div>\r\n";
  return "<div class=\"tb-food\">生产日期: " + item.producedFrom + " 至 " + item.producedTo + " </div>\r\n";
}

std::string Description(const Item& item, const Hosts& hosts) {
  return ExpandHosts(Joined(item.descLines, "\r\n"), hosts.market);
}

}  // namespace

std::string ItemPage(const Item& item, const Hosts& hosts) {
  const std::string& m = hosts.market;
  const std::string titleTag = item.spacedTitleTag ? "<title >" : "<title>";
  const std::string titleSuffix = item.mall ? "-tmall.com天猫" : "-淘宝网";
  std::string page = "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n";
  page += "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\" />\r\n";
  page += titleTag + item.title + titleSuffix + "</title>\r\n";
  if (!item.mall)
    page += "<script id=\"J_SibScript\" b=\"//" + hosts.stock + "/sib.htm?itemId=" + item.id +
            "&modules=dynStock,qrcode,viewer,delivery&callback=onSibRequestSuccess\"></script>\r\n";
  page += "<script>\r\nvar g_config = {\r\n" + RecognitionScript(item) + "  shopId:\"" + item.shop + "\",\r\n";
  if (!item.mall) page += "  price:" + item.price + ",\r\n";
  page += "  toolbar:false\r\n};\r\n</script>\r\n";
  if (!item.shortAnswer) page += Padding();
  page += "<script>\r\nHub.config.set('item', {\r\n\"itemDO\":{\"title\":\"" + item.title + "\",\"catUrl\":\"//" + m +
          "/list.htm?spm=a1z10.item%5f" + item.cid + "&cat=" + item.cid + "\"},\r\n";
  if (item.mall)
    page += "\"itemPrice\":{\"reservePrice\":\"" + item.price + "\",\"quantity\":" + item.quantity +
            ",\"descUrl\":\"//" + m + "/itemdesc/" + item.id + ".js\"}\r\n";
  page += "});\r\n</script>\r\n</head>\r\n<body>\r\n";
  if (item.mall)
    page += "<a class=\"tm-logo\" href=\"//" + hosts.mall + "/\" title=\"天猫Tmall.com\">天猫Tmall</a>\r\n";
  page += RecognitionInput(item);
  page += "<div class=\"tb-detail-hd\">\r\n<h1>" + item.title + "</h1>\r\n";
  page += item.mall ? "<p>" + item.subtitle + "</p>\r\n" : "<p class=\"tb-subtitle\">" + item.subtitle + "</p>\r\n";
  page += "</div>\r\n";
  if (item.mall) page += "<input type=\"hidden\" name=\"region\" value=\"" + item.location + "\" />\r\n";
  page += "<ul id=\"J_UlThumb\" class=\"tb-thumb\">\r\n";
  for (const std::string& picture : item.pictures) {
    const std::string address = ExpandHosts(picture, m);
    page += item.mall ? "<li><a href=\"#\"><img src=\"" + address + "_60x60q90.jpg\" /></a></li>\r\n"
                      : "<li><div class=\"tb-pic\"><a href=\"#\"><img data-src=\"" + address +
                            "_50x50.jpg\" /></a></div></li>\r\n";
  }
  page += "</ul>\r\n";
  page += SaleOptions(item, hosts);
  page += FoodDates(item);
  page += "<script>\r\n";
  page += item.mall ? "TShop.Setup({\"valItemInfo\":{\r\n" + SkuMapMall(item) + "}});\r\n"
                    : "Hub.config.set('sku', {\r\nvalItemInfo : {\r\n" + SkuMapOrdinary(item) + "}\r\n});\r\n";
  page += "</script>\r\n</body>\r\n</html>\r\n";
  return Gbk(page);
}

std::string MissingItemPage() {
  return Gbk(
      "<!DOCTYPE html>\r\n<html><head><title>宝贝不存在</title></head>\r\n"
      "<body><div class=\"error-notice\">很抱歉，您查看的宝贝不存在，可能已下架或者被转移。</div></body></html>\r\n");
}

std::string MobileDetail(const Item& item, const Hosts& hosts) {
  std::string props;
  for (const auto& [name, value] : item.props)
    props += (props.empty() ? "" : ",") + std::string("{\"name\":\"") + JsonText(name) + "\",\"value\":\"" +
             JsonText(value) + "\"}";
  return "{\"api\":\"wdetail\",\"v\":\"5.0\",\"ret\":[\"SUCCESS::调用成功\"],\"data\":{\"itemInfoModel\":{\"itemId\":"
         "\"" +
         item.id + "\",\"title\":\"" + JsonText(item.title) + "\",\"location\":\"" + JsonText(item.location) +
         "\"},\"props\":[" + props + "],\"descInfo\":{\"briefDescUrl\":\"http://" + hosts.market +
         "/cache/wdesc/5.0?id=" + item.id + "\"}}}";
}

std::string OrdinaryDescription(const Item& item, const Hosts& hosts) {
  return Gbk("var desc = {\r\n  tfsContent : '" + Description(item, hosts) + "',\r\n  descType : 'html'\r\n};\r\n");
}

std::string MallDescription(const Item& item, const Hosts& hosts) {
  return Gbk("var desc='" + Description(item, hosts) + "';\r\n");
}

std::string WirelessDescription(const Item& item, const Hosts& hosts) {
  std::string pages;
  for (const std::string& page : item.wirelessPages)
    pages += (pages.empty() ? "\"" : ",\"") + JsonText(ExpandHosts(page, hosts.market)) + "\"";
  return "{\"api\":\"mtop.wdetail.getItemDescx\",\"v\":\"4.1\",\"ret\":[\"SUCCESS::调用成功\"],\"data\":{\"images\":[],"
         "\"pages\":[" +
         pages + "]}}";
}

std::string CategoryProps(const Category* category, const std::string& cid) {
  std::string props, values;
  if (category) {
    for (const PropDef& p : category->props)
      props += (props.empty() ? "" : ",") + std::string("{\"is_sale_prop\":false,\"name\":\"") +
               JsonText(p.name, true) + "\",\"parent_pid\":" + p.parentPid + ",\"parent_vid\":" + p.parentVid +
               ",\"pid\":" + p.pid + ",\"status\":\"normal\"}";
    int order = 0;
    for (const ValueDef& v : category->values)
      values += (values.empty() ? "" : ",") + std::string("{\"is_parent\":false,\"name\":\"") +
                JsonText(v.alias, true) + "\",\"name_alias\":\"" + JsonText(v.alias, true) + "\",\"pid\":" + v.pid +
                ",\"prop_name\":\"" + JsonText(v.propName, true) + "\",\"sort_order\":" + std::to_string(order++) +
                ",\"status\":\"normal\",\"vid\":" + v.vid + "}";
  }
  return "{\"cid\":" + (cid.empty() ? std::string("0") : cid) + ",\"props\":[" + props + "],\"values\":[" + values +
         "]}";
}

std::string StockAnswer(const Item& item) {
  std::string skus;
  for (const Sku& sku : item.skus)
    skus += (skus.empty() ? "" : ",") + std::string("\";") + sku.path + ";\":{\"stock\": \"" + sku.stock + "\"}";
  return Gbk(
      "onSibRequestSuccess({\"code\":{\"code\":0,\"message\":\"SUCCESS\"},\"data\":{\"deliveryFee\":{\"data\":"
      "{\"sendCity\":\"" +
      item.location +
      "\",\"serviceInfo\":{}}},\"dynStock\":{\"holdQuantity\":0,"
      "\"stock\":        \"" +
      item.quantity + "\",\"sku\":{" + skus + "}}}});\r\n");
}

namespace {

std::string ItemLink(const Item& item, const Hosts& hosts, bool scheme, const std::string& tail) {
  return (scheme ? "http://" : "//") + (item.mall ? hosts.mall : hosts.market) + "/item.htm?id=" + item.id + tail;
}

std::string ListingPrice(const Item& item) { return item.listingPrice.empty() ? item.price : item.listingPrice; }

std::string ListingTitle(const Item& item) { return item.listingTitle.empty() ? item.title : item.listingTitle; }

std::string ListingEntry(const Item& item, int layout, const Hosts& hosts) {
  const bool price = !item.listingWithoutPrice;
  switch (layout) {
    case 1: {
      const std::string link = ItemLink(item, hosts, true, item.listingLinkWithoutAmp ? "" : "&ns=1&abbucket=12");
      return "<dl class=\"item\">\n<dd class=\"detail\">\n<a target=\"_blank\" href=\"" + link +
             "\" class=\"permalink\" style=\"\">\n" + ListingTitle(item) + "\n            </a>\n" +
             (price ? "<div class=\"price\"><s>&yen;</s><strong>" + ListingPrice(item) + "</strong>\n</div>\n" : "") +
             "</dd>\n</dl>\n";
    }
    case 2:
      return "<dl class=\"item\">\n<dd class=\"detail\">\n<a class=\"item-name\" href=\"" +
             ItemLink(item, hosts, false, "") + "\" target=\"_blank\">" + ListingTitle(item) + "</a>\n" +
             (price ? "<div class=\"cprice-area\"><span class=\"c-price\">" + ListingPrice(item) + " </span></div>\n"
                    : "") +
             "</dd>\n</dl>\n";
    case 3:
      return "<li class=\"item\">\n<a title=\"" + ListingTitle(item) + "\"  href=\"" +
             ItemLink(item, hosts, false, "") + "\" target=\"_blank\"><img src=\"//" + hosts.market +
             "/pic/jpeg/list-" + item.id + ".jpg_160x160.jpg\"></a>\n" +
             (price ? "<div class=\"price\"><strong>" + ListingPrice(item) + " 元</strong></div>\n" : "") + "</li>\n";
    case 4:
      return "<div class=\"product\">\n<a class=\"item-name\" data-spm-anchor-id=\"a1z10.3\" href=\"" +
             ItemLink(item, hosts, false, "&rn=4f5e&abbucket=3") + "\" target=\"_blank\">" + ListingTitle(item) +
             "</a>\n" +
             (price ? "<p class=\"productPrice\"><span class=\"c-price\">" + ListingPrice(item) + "</span></p>\n"
                    : "") +
             "</div>\n";
    case 5:
      return "<div class=product>\n<a class=item-name data-spm=d5 href=\"" +
             ItemLink(item, hosts, false, "&skuId=1&rn=5a") + "\" target=_blank>" + ListingTitle(item) + "</a>\n" +
             (price ? "<p class=productPrice><span class=c-price>" + ListingPrice(item) + "</span></p>\n" : "") +
             "</div>\n";
    default:
      return "<li class=\"item\">\n<a class=\"permalink\" href=\"" + ItemLink(item, hosts, true, "&ns=6") +
             "\" target=\"_blank\">" + ListingTitle(item) + "</a>\n" +
             (price ? "<div class=\"price\"><strong>" + ListingPrice(item) + " 元</strong></div>\n" : "") + "</li>\n";
  }
}

std::string Indicator(int form, int page, int pages) {
  const std::string text = std::to_string(page) + "/" + std::to_string(pages);
  switch (form) {
    case 1:
      return "<span class=\"page-info\">" + text + "</span>";
    case 2:
      return "<span class=page-info>" + text + "</span>";
    case 3:
      return "<b class=\"ui-page-s-len\">" + text + "</b>";
    default:
      return "<b class=ui-page-s-len>" + text + "</b>";
  }
}

}  // namespace

std::string ListingPage(const Shop& shop, const ListingShape& shape, const std::vector<const Item*>& items, int page,
                        const Hosts& hosts) {
  std::string out =
      "<!DOCTYPE html>\n<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
      "charset=gbk\" />\n<title>" +
      shop.name + "-淘宝网</title>\n</head>\n<body>\n";
  out += "<div class=\"search-result\">共搜索到<span> " + std::to_string(items.size()) +
         " </span>个符合条件的商品。</div>\n";
  out += "<div class=\"pagination-mini\">" + Indicator(shape.indicator, page, shape.pages) + "</div>\n";
  out += "<div class=\"filter\">排序：<a href=\"#\">人气</a><a href=\"#\">销量</a><a href=\"#\">价格</a></div>\n";
  out += "<div class=\"item-list\">\n";
  // Pages beyond the catalogue walk the listing's items again, so a shop of
  // many pages needs no item per entry.
  if (!items.empty() && page >= 1 && page <= shape.pages)
    for (int k = 0; k < shape.perPage; ++k) {
      const std::size_t index = (static_cast<std::size_t>(page - 1) * shape.perPage + k) % items.size();
      out += ListingEntry(*items[index], shape.layout, hosts);
    }
  out +=
      "</div>\n<div class=\"pagination\"><a class=\"prev\" href=\"#\">上一页</a><a class=\"next\" href=\"#\">下一页</a>"
      "<span>共" +
      std::to_string(shape.pages) + "页，到第</span><input name=\"pageNum\" value=\"" + std::to_string(page) +
      "\" />页<button>确定</button></div>\n</body>\n</html>\n";
  return Gbk(out);
}

std::string SecurityPage(const Hosts& hosts) {
  return Gbk("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"gbk\" />\r\n<title>http://" + hosts.security +
             "/query.htm?action=QueryAction&event_submit_do_login=ok - 安全验证</title>\r\n</head>\r\n<body>\r\n"
             "<div class=\"sec-box\">亲，访问受限了，请输入验证码后继续访问。</div>\r\n</body>\r\n</html>\r\n");
}

std::string PlainPage(const std::string& titleUtf8, const std::string& bodyUtf8) {
  return Gbk("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"gbk\" />\r\n<title>" + titleUtf8 +
             "</title>\r\n</head>\r\n<body>\r\n" + bodyUtf8 + "\r\n</body>\r\n</html>\r\n");
}

std::string ProxyError(const std::string& message) {
  return "{\"error_response\":{\"code\":\"403\",\"msg\":\"" + JsonText(message) + "\"}}";
}

std::string OpenPlatformError(int code, const std::string& message, const std::string& subMessage) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\" ?><error_response><code>" + std::to_string(code) + "</code><msg>" +
         message + "</msg><sub_msg>" + subMessage + "</sub_msg></error_response>";
}

}  // namespace market
