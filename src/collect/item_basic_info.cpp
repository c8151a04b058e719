#include "collect/item_basic_info.hpp"

#include <vector>

#include "text/carried_characters.hpp"
#include "text/clock.hpp"
#include "text/gbk.hpp"
#include "text/html_references.hpp"
#include "text/pattern_matcher.hpp"
#include "text/replace_many.hpp"
#include "text/text_between.hpp"

namespace jhc {
namespace {

// Characters (not bytes) of a GBK text, each as its own string.
std::vector<std::string_view> GbkCharacters(std::string_view text) {
  std::vector<std::string_view> out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = GbkCharLength(text, i);
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

std::string JoinCharacters(const std::vector<std::string_view>& chars, std::size_t from, std::size_t count) {
  std::string out;
  for (std::size_t i = from; i < chars.size() && i - from < count; ++i) out.append(chars[i]);
  return out;
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& y, int& m, int& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long yy = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

bool ReadNumber(std::string_view text, std::size_t& i, int& value, std::size_t maxDigits) {
  std::size_t digits = 0;
  value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < maxDigits) {
    value = value * 10 + (text[i] - '0');
    ++i;
    ++digits;
  }
  return digits > 0;
}

std::string FoodDate(std::string_view text, int addDays) {
  int y = 100, m = 1, d = 1;
  if (!ParseDateText(Trim(text), y, m, d)) {
    y = 100;
    m = 1;
    d = 1;
  }
  AddDays(y, m, d, addDays);
  return DateText(y, m, d);
}

}  // namespace

bool IsMallAnswer(std::string_view itemAnswer) { return FindGbk(itemAnswer, "天猫Tmall") != std::string_view::npos; }

std::string ExtractTitle(std::string_view itemAnswer) {
  // Every reference read as its character: "&amp;" in a title is no title text.
  return DecodeHtmlReferences(TextBetweenFrom(itemAnswer, "title#引号:#引号", "#引号", 5000, Case::Ignore));
}

std::string ExtractCategoryId(std::string_view itemAnswer) { return TextBetween(itemAnswer, "item%5f", "&"); }

std::string MobileDetailAddress(std::string_view mobileDetailHost, std::string_view itemId) {
  return "http://" + std::string(mobileDetailHost) + "/cache/wdetail/5.0/?id=" + std::string(itemId);
}

namespace {
constexpr std::string_view kDetailPropsLeft = "#引号props#引号:";
constexpr std::string_view kDetailPropsRight = ",#引号descInfo";
constexpr std::string_view kStockLeft = "stock#引号:        #引号";
constexpr std::string_view kStockRight = "#引号";
}  // namespace

bool HoldsDetailProps(std::string_view mobileDetailJson) {
  return HasTextBetween(mobileDetailJson, kDetailPropsLeft, kDetailPropsRight);
}

bool HoldsStock(std::string_view stockAnswer) { return HasTextBetween(stockAnswer, kStockLeft, kStockRight); }

namespace {

// Every ";" of the list as "//", but the one that closes a character GBK
// lacks (carried as "&#N;"): it is part of that character.
std::string SemicolonsAsSlashes(std::string_view list) {
  std::string out;
  out.reserve(list.size());
  for (std::size_t i = 0; i < list.size();) {
    if (const CarriedCharacter c = CarriedAt(list, i); c.length > 0) {
      out.append(list.substr(i, c.length));
      i += c.length;
      continue;
    }
    const std::size_t n = GbkCharLength(list, i);
    if (n == 1 && list[i] == ';')
      out += "//";
    else
      out.append(list.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

std::string DetailPropsFromMobileJson(std::string_view mobileDetailJson) {
  const std::string list = SemicolonsAsSlashes(TextBetween(mobileDetailJson, kDetailPropsLeft, kDetailPropsRight));
  PatternMatcher matcher;
  std::string out;
  if (!matcher.create(R"re(\{"name":"(.*?)","value":"(.*?)"\})re")) return out;
  const int n = matcher.execute(list);
  for (int i = 1; i <= n; ++i) {
    const std::string name = matcher.groupText(i, 1);
    const std::string value = matcher.groupText(i, 2);
    std::size_t start = 0;
    while (true) {
      const std::size_t comma = FindGbkFromBoundary(value, ",", start);
      const std::string_view piece =
          std::string_view(value).substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      out += name + ":" + std::string(piece) + ";";
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  return out;
}

bool ParseDateText(std::string_view text, int& year, int& month, int& day) {
  std::size_t i = 0;
  int y = 0, m = 0, d = 0;
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  if (digits == 8) {
    // Eight digits in a row: 20150813.
    std::size_t at = 0;
    ReadNumber(text, at, y, 4);
    ReadNumber(text, at, m, 2);
    ReadNumber(text, at, d, 2);
    i = at;
  } else if (!ReadNumber(text, i, y, 4) || i >= text.size()) {
    return false;
  } else if (i == 4 && text.substr(i, 2) == "年") {
    // 2015年8月3日, the closing "日" optional.
    i += 2;
    if (!ReadNumber(text, i, m, 2) || text.substr(i, 2) != "月") return false;
    i += 2;
    if (!ReadNumber(text, i, d, 2)) return false;
    if (text.substr(i, 2) == "日") i += 2;
  } else {
    const char sep = text[i];
    if (sep != '-' && sep != '/' && sep != '.') return false;
    ++i;
    if (!ReadNumber(text, i, m, 2)) return false;
    if (i >= text.size() || text[i] != sep) return false;
    ++i;
    if (!ReadNumber(text, i, d, 2)) return false;
  }
  // Only a time may follow the date.
  if (i < text.size() && text[i] != ' ' && text[i] != 'T') return false;
  if (y < 100 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return false;
  year = y;
  month = m;
  day = d;
  return true;
}

void AddDays(int& year, int& month, int& day, int days) {
  CivilFromDays(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + days, year, month, day);
}

std::string FoodSafetyText(std::string_view detailProps, std::string_view itemAnswer, bool isMall) {
  // A value runs to its pair's ";", not to the one closing a carried character.
  auto prop = [&](std::string_view name) {
    const std::string key = std::string(name) + ":";
    const std::size_t at = FindGbk(detailProps, key, 0, Case::Ignore);
    if (at == std::string_view::npos) return std::string();
    const std::size_t from = at + key.size();
    const std::size_t end = FindSeparatorOutsideCarried(detailProps, ';', from);
    return end == std::string_view::npos ? std::string() : std::string(detailProps.substr(from, end - from));
  };
  std::string start, to, end;
  if (isMall) {
    start = "生产日期: \r\n" + std::string(10, '\t') + "    ";
    to = " " + std::string(10, '\t') + "     至 ";
    end = std::string(9, '\t') + "</div>";
  } else {
    start = "生产日期: ";
    to = " 至 ";
    end = " </div>";
  }
  const std::string d1 = TextBetween(itemAnswer, start, to);
  const std::string d2 = TextBetween(itemAnswer, to, end);
  const std::string factory = prop("厂名");
  std::string text = "contact:" + prop("厂家联系方式") + ";design_code:" + prop("产品标准号") + ";factory:" + factory +
                     ";factory_site:" + prop("厂址") + ";food_additive:" + prop("食品添加剂") +
                     ";mix:" + prop("配料表") + ";period:" + prop("保质期") + ";plan_storage:" + prop("储藏方法") +
                     ";prd_license_no:" + prop("生产许可证编号") + ";product_date_end:" + FoodDate(d2, 0) +
                     ";product_date_start:" + FoodDate(d1, 0) + ";stock_date_end:" + FoodDate(d2, 8) +
                     ";stock_date_start:" + FoodDate(d2, 1) + ";supplier:" + factory + ";";
  return ReplaceMany(text, {{",", "，"}});
}

ItemLocation SplitLocation(std::string_view location) {
  ItemLocation out;
  const std::vector<std::string_view> chars = GbkCharacters(location);
  if (chars.empty()) return out;
  const std::size_t provinceLength = location.starts_with("黑龙江") || location.starts_with("内蒙古") ? 3 : 2;
  out.province = JoinCharacters(chars, 0, provinceLength);
  out.city = JoinCharacters(chars, provinceLength, 50);
  if (out.city.empty()) out.city = out.province;
  return out;
}

PriceAndStock ExtractPriceAndStock(std::string_view itemAnswer, std::string_view stockAnswer, bool isMall) {
  PriceAndStock out;
  std::string location;
  if (isMall) {
    location = TextBetween(itemAnswer, "region#引号 value=#引号", "#引号");
    out.price = TextBetween(itemAnswer, "reservePrice#引号:#引号", "#引号");
    out.quantity = TextBetween(itemAnswer, "quantity#引号:", ",");
  } else {
    location = TextBetween(stockAnswer, "sendCity#引号:#引号", "#引号");
    out.price = TextBetween(itemAnswer, "price:", ",");
    out.quantity = TextBetween(stockAnswer, kStockLeft, kStockRight);
  }
  ItemLocation where = SplitLocation(location);
  out.province = std::move(where.province);
  out.city = std::move(where.city);
  return out;
}

}  // namespace jhc
