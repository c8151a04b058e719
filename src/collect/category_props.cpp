#include "collect/category_props.hpp"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "text/carried_characters.hpp"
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
    // A carried character's own ";" separates nothing.
    const std::size_t p = FindSeparatorOutsideCarried(text, separator, start);
    if (p == std::string_view::npos) {
      out.emplace_back(text.substr(start));
      return out;
    }
    out.emplace_back(text.substr(start, p - start));
    start = p + 1;
  }
}

// Texts compare as the marketplace's own lookups did: ASCII letters without
// regard to case, every other character exactly.
std::string Key(std::string_view text) { return AsciiLowerGbk(text); }
std::string Key(std::string_view a, std::string_view b) { return Key(a) + '\x01' + Key(b); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A reader over the definitions or the item page. The text is searched in a
// folded copy (same length), so markers match whatever the letter case, and
// values are cut from the original.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : m_text(text), m_folded(AsciiLowerGbk(text)) {}

  std::string_view text() const { return m_text; }
  std::size_t size() const { return m_text.size(); }

  // Offsets of every occurrence of a lower-case marker, in order.
  std::vector<std::size_t> occurrences(std::string_view marker) const {
    std::vector<std::size_t> out;
    for (std::size_t at = FindGbkFromBoundary(m_folded, marker, 0); at != std::string_view::npos;
         at = FindGbkFromBoundary(m_folded, marker, at + marker.size()))
      out.push_back(at);
    return out;
  }
  bool at(std::size_t p, std::string_view marker) const {
    return p <= m_folded.size() && m_folded.compare(p, marker.size(), marker) == 0;
  }
  std::size_t find(std::string_view marker, std::size_t from, std::size_t limit) const {
    const std::size_t p = m_folded.find(marker, from);
    return p == std::string::npos || p + marker.size() > limit ? std::string::npos : p;
  }
  // The end of the line holding p (the offset of its line feed, or the end).
  std::size_t lineEnd(std::size_t p) const {
    const std::size_t n = m_text.find('\n', p);
    return n == std::string_view::npos ? m_text.size() : n;
  }
  // A JSON string's raw content from p up to its closing quote, which is
  // left in *end; npos when it does not close before limit.
  std::string_view jsonString(std::size_t p, std::size_t limit, std::size_t* end) const {
    for (std::size_t i = p; i < limit; i += GbkCharLength(m_text, i)) {
      if (m_text[i] == '"') {
        *end = i;
        return m_text.substr(p, i - p);
      }
      if (m_text[i] == '\\' && i + 1 < limit) ++i;
    }
    *end = std::string::npos;
    return {};
  }
  // Digits from p; *end is left after them.
  std::string_view digits(std::size_t p, std::size_t* end) const {
    std::size_t i = p;
    while (i < m_text.size() && IsDigit(m_text[i])) ++i;
    *end = i;
    return m_text.substr(p, i - p);
  }

 private:
  std::string_view m_text;
  std::string m_folded;
};

// JSON writes "/" as "\/"; the detail list writes it plainly.
std::string JsonText(std::string_view raw) { return ReplaceMany(raw, {{"\\/", "/"}, {"\\\"", "\""}}); }

// The value and property entries of the category definitions, read once:
// the first entry of each key wins, as a search from the top would find it.
class CategoryDefinitions {
 public:
  explicit CategoryDefinitions(std::string_view definitions) {
    const Scanner s(definitions);
    readValues(s);
    readProperties(s);
  }

  struct Ids {
    std::string pid;
    std::string vid;  // with its leading ":"
  };
  const Ids* valueUnderName(std::string_view value, std::string_view name) const {
    const auto it = m_byValueAndName.find(Key(value, name));
    return it == m_byValueAndName.end() ? nullptr : &it->second;
  }
  const std::string* valueUnderPid(std::string_view value, std::string_view pid) const {
    const auto it = m_byValueAndPid.find(Key(value, pid));
    return it == m_byValueAndPid.end() ? nullptr : &it->second;
  }
  const std::string* propertyPid(std::string_view name) const {
    const auto it = m_pidByName.find(Key(name));
    return it == m_pidByName.end() ? nullptr : &it->second;
  }

 private:
  // {"name_alias":"V","pid":P,"prop_name":"N","sort_order":…,"status":"…","vid":D}
  void readValues(const Scanner& s) {
    constexpr std::string_view kStart = "name_alias\":\"";
    const std::vector<std::size_t> starts = s.occurrences(kStart);
    for (std::size_t k = 0; k < starts.size(); ++k) {
      // An entry never borrows fields from the next one.
      const std::size_t limit = k + 1 < starts.size() ? starts[k + 1] : s.size();
      std::size_t p = starts[k] + kStart.size();
      std::size_t end = 0;
      const std::string_view alias = s.jsonString(p, limit, &end);
      if (end == std::string::npos || !s.at(end, "\",\"pid\":")) continue;
      const std::string_view pid = s.digits(end + 8, &p);
      if (!s.at(p, ",\"prop_name\":\"")) continue;
      const std::string_view name = s.jsonString(p + 14, limit, &end);
      if (end == std::string::npos || !s.at(end, "\",\"sort_order\":")) continue;
      const std::size_t lineEnd = std::min(limit, s.lineEnd(end));
      const std::size_t status = s.find(",\"status\":\"", end, lineEnd);
      if (status == std::string::npos) continue;
      const std::size_t vidAt = s.find("\",\"vid\":", status + 11, lineEnd);
      if (vidAt == std::string::npos) continue;
      const std::string_view vid = s.digits(vidAt + 8, &p);
      if (!s.at(p, "}")) continue;
      const std::string aliasText = JsonText(alias);
      m_byValueAndName.try_emplace(Key(aliasText, JsonText(name)), Ids{std::string(pid), ":" + std::string(vid)});
      m_byValueAndPid.try_emplace(Key(aliasText, pid), ":" + std::string(vid));
    }
  }

  // {"name":"N","parent_pid":…,"parent_vid":…,"pid":P,
  void readProperties(const Scanner& s) {
    constexpr std::string_view kStart = "name\":\"";
    for (const std::size_t start : s.occurrences(kStart)) {
      std::size_t end = 0;
      const std::size_t limit = std::min(s.size(), s.lineEnd(start));
      const std::string_view name = s.jsonString(start + kStart.size(), limit, &end);
      if (end == std::string::npos || !s.at(end, "\",\"parent_pid\":")) continue;
      std::size_t p = 0;
      s.digits(end + 15, &p);
      if (!s.at(p, ",\"parent_vid\":")) continue;
      s.digits(p + 14, &p);
      if (!s.at(p, ",\"pid\":")) continue;
      const std::string_view pid = s.digits(p + 7, &p);
      if (!s.at(p, ",")) continue;
      m_pidByName.try_emplace(Key(JsonText(name)), std::string(pid));
    }
  }

  std::unordered_map<std::string, Ids> m_byValueAndName;
  std::unordered_map<std::string, std::string> m_byValueAndPid;
  std::unordered_map<std::string, std::string> m_pidByName;
};

// The sale-property options the item page shows, read once: for each shown
// name the first option (in page order) that shows it.
class PageOptions {
 public:
  struct Option {
    std::string dataValue;  // a pid:vid text
    std::string shown;      // the name as the page writes it
  };

  PageOptions(std::string_view itemAnswer, bool isMall) {
    const Scanner s(itemAnswer);
    constexpr std::string_view kStart = "<li data-value=\"";
    const std::vector<std::size_t> starts = s.occurrences(kStart);
    for (std::size_t k = 0; k < starts.size(); ++k) {
      // An option is read up to the next one at most.
      const std::size_t limit = k + 1 < starts.size() ? starts[k + 1] : s.size();
      const std::size_t valueAt = starts[k] + kStart.size();
      if (isMall)
        readMall(s, valueAt, std::min(limit, s.lineEnd(valueAt)));
      else
        readOrdinary(s, valueAt, limit);
    }
  }

  const Option* find(std::string_view shown) const {
    const auto it = m_byShown.find(Key(shown));
    return it == m_byShown.end() ? nullptr : &it->second;
  }

 private:
  // <li data-value="DV" title="NAME" on one line.
  void readMall(const Scanner& s, std::size_t valueAt, std::size_t lineEnd) {
    constexpr std::string_view kTitle = "\" title=\"";
    for (std::size_t t = s.find(kTitle, valueAt, lineEnd); t != std::string::npos; t = s.find(kTitle, t + 1, lineEnd)) {
      const std::size_t shownAt = t + kTitle.size();
      const std::size_t close = s.text().find('"', shownAt);
      if (close == std::string_view::npos || close >= lineEnd) break;
      add(s.text().substr(valueAt, t - valueAt), s.text().substr(shownAt, close - shownAt));
    }
  }

  // <li data-value="DV" …> and <span>NAME</span> on the same line, or on the
  // line of an "<a" that follows a white space, or on the line after that.
  void readOrdinary(const Scanner& s, std::size_t valueAt, std::size_t limit) {
    const std::size_t lineEnd = s.lineEnd(valueAt);
    const std::size_t quote = s.text().find('"', valueAt);
    if (quote == std::string_view::npos || quote >= std::min(lineEnd, limit)) return;
    std::size_t reach = lineEnd;
    const std::size_t nextLine = lineEnd + 1;
    if (nextLine < s.size() && s.at(nextLine, "<a")) {
      reach = s.lineEnd(s.lineEnd(nextLine) + 1);
    } else {
      for (std::size_t a = s.find("<a", quote + 1, lineEnd); a != std::string::npos; a = s.find("<a", a + 1, lineEnd)) {
        if (std::string_view(" \t\r\f\v").find(s.text()[a - 1]) != std::string_view::npos) {
          reach = nextLine < s.size() ? s.lineEnd(nextLine) : lineEnd;
          break;
        }
      }
    }
    reach = std::min(reach, limit);
    const std::string_view dataValue = s.text().substr(valueAt, quote - valueAt);
    for (std::size_t open = s.find("<span>", quote, reach); open != std::string::npos;
         open = s.find("<span>", open + 6, reach)) {
      const std::size_t close = s.find("</span>", open + 6, reach);
      if (close == std::string::npos) break;
      const std::string_view shown = s.text().substr(open + 6, close - open - 6);
      if (shown.find('\n') == std::string_view::npos) add(dataValue, shown);
    }
  }

  void add(std::string_view dataValue, std::string_view shown) {
    m_byShown.try_emplace(Key(shown), Option{std::string(dataValue), std::string(shown)});
  }

  std::unordered_map<std::string, Option> m_byShown;
};

std::string Join(const std::vector<std::string>& parts, char separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += separator;
    out += parts[i];
  }
  return out;
}

}  // namespace

PropertyMapping MapDetailProps(std::string_view detailProps, std::string_view categoryDefinitions,
                               std::string_view itemAnswer, bool isMall) {
  // A slot that no pair of detailProps can be: it holds a zero byte.
  static const std::string kLeftOut(1, '\0');
  PropertyMapping out;
  // Both texts are read once; each pair then costs a lookup, whatever the
  // number of pairs or the size of the page.
  const CategoryDefinitions definitions(categoryDefinitions);
  std::optional<PageOptions> options;
  std::vector<std::string> slots = Split(detailProps, ';');
  for (std::string& slot : slots) {
    const std::vector<std::string> parts = Split(slot, ':');
    if (parts.size() < 2 || parts[1].empty()) continue;
    // A pair with more than one ":" is its first two parts.
    const std::string& name = parts[0];
    const std::string& value = parts[1];

    std::string pid, vid;
    if (const CategoryDefinitions::Ids* ids = definitions.valueUnderName(value, name)) {
      pid = ids->pid;
      vid = ids->vid;
    }
    if (pid.empty()) {
      const std::string* propertyPid = definitions.propertyPid(name);
      pid = propertyPid ? *propertyPid : std::string();
      const std::string* underPid = definitions.valueUnderPid(value, pid);
      vid = underPid ? *underPid : std::string();
    }
    // Only the pair's own slot changes: a later value that starts with this
    // one (36 and 36.5) keeps its own text.
    if (!vid.empty()) {
      slot = pid + vid;
      continue;
    }

    // A value of the seller's own: the item page may show it as an option.
    if (!options) options.emplace(itemAnswer, isMall);
    if (const PageOptions::Option* option = options->find(value); option && !option->dataValue.empty()) {
      slot = option->dataValue;
      out.propAlias += option->dataValue + ":" + option->shown + ";";
    } else if (pid.empty()) {
      // A property the category does not know has no id to pair a value
      // with: Taobao Assistant cannot place such a pair.
      out.unknown.push_back(name + ":" + value);
      slot = kLeftOut;
    } else {
      slot = pid + ":" + std::string(kCustomValueId);
      out.inputPids = pid + "," + out.inputPids;
      out.inputValues = value + "," + out.inputValues;
    }
  }
  std::erase(slots, kLeftOut);
  out.cateProps = Join(slots, ';');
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
