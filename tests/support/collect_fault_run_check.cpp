#include "support/collect_fault_run_check.hpp"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "text/codepage.hpp"

namespace jhc::test {
namespace {

// The 信息不全 parts a row must name, from what it lacks against the same
// item's row from a run without faults (whose own missing pictures, named in
// its line, count as missing here too). A part whose cells are empty in the
// whole row too has nothing to lose: whether it is named is left open (it
// goes into `open`, and picturesOpen when a text took its pictures with it).
MissingParts ExpectedParts(const RowParts& whole, const MissingParts& wholeMissing, const RowParts& got,
                           std::set<MissingPart>& open, bool& picturesOpen) {
  MissingParts m;
  // A part the run without faults itself names as missing (a slow machine's
  // time-out there) is no reference either way.
  const auto part = [&](MissingPart which, bool nothingToLose, bool lost) {
    if (nothingToLose || wholeMissing.has(which))
      open.insert(which);
    else if (lost)
      m.add(which);
  };
  part(MissingPart::Description, whole.description.empty(), got.description.empty());
  part(MissingPart::WirelessDescription, whole.wireless == "<wapDesc></wapDesc>",
       got.wireless == "<wapDesc></wapDesc>");
  part(MissingPart::Stock, whole.quantity.empty(), got.quantity.empty());
  part(MissingPart::CategoryProperties, whole.properties == "||", got.properties != whole.properties);
  m.mainPictures = whole.mainPictures + wholeMissing.mainPictures - got.mainPictures;
  m.salePropertyPictures = whole.swatches + wholeMissing.salePropertyPictures - got.swatches;
  // A text that did not come takes its pictures with it: they were never asked for.
  picturesOpen = m.has(MissingPart::Description) || m.has(MissingPart::WirelessDescription);
  if (!picturesOpen)
    m.descriptionPictures = whole.descriptionPictures + wholeMissing.descriptionPictures - got.descriptionPictures;
  return m;
}

// A line matches a row when every part it names or leaves out agrees, the
// open ones aside.
bool Agrees(const MissingParts& line, const MissingParts& row, const std::set<MissingPart>& open, bool picturesOpen) {
  for (MissingPart p : {MissingPart::Description, MissingPart::WirelessDescription, MissingPart::Stock,
                        MissingPart::CategoryProperties})
    if (!open.count(p) && line.has(p) != row.has(p)) return false;
  return line.mainPictures == row.mainPictures && line.salePropertyPictures == row.salePropertyPictures &&
         (picturesOpen || line.descriptionPictures == row.descriptionPictures);
}

struct ExpectedRow {
  MissingParts want;
  std::set<MissingPart> open;     // strict reading
  std::set<MissingPart> lenient;  // second reading
  bool picturesOpen = false;
};

}  // namespace

std::string Cell(const std::vector<std::string>& row, const std::vector<std::string>& keys, const std::string& key) {
  for (std::size_t i = 0; i < keys.size() && i < row.size(); ++i)
    if (keys[i] == key) return row[i];
  return "<missing " + key + ">";
}

RowParts PartsOf(const std::vector<std::string>& row, const std::vector<std::string>& keys) {
  RowParts p;
  p.description = Cell(row, keys, "description");
  p.wireless = Cell(row, keys, "wireless_desc");
  p.quantity = Cell(row, keys, "num");
  p.properties =
      Cell(row, keys, "cateProps") + "|" + Cell(row, keys, "inputValues") + "|" + Cell(row, keys, "propAlias");
  const std::string pictures = Cell(row, keys, "picture");
  for (std::size_t at = 0; at < pictures.size();) {
    const std::size_t end = pictures.find("|;", at);
    if (end == std::string::npos) break;
    ++(pictures.compare(at + 32, 5, ":2:0:") == 0 ? p.swatches : p.mainPictures);
    at = end + 2;
  }
  for (const std::string* text : {&p.description, &p.wireless})
    for (const char* local : {"file://", "<img>/"})
      for (std::size_t at = text->find(local); at != std::string::npos; at = text->find(local, at + 1))
        ++p.descriptionPictures;
  return p;
}

std::map<std::string, std::multiset<std::string>> PartialLines(const std::string& log) {
  std::map<std::string, std::multiset<std::string>> lines;
  const std::string head = "  宝贝ID：";
  const std::string mid = " 信息不全：";
  for (std::size_t at = log.find(head); at != std::string::npos; at = log.find(head, at + 1)) {
    const std::size_t m = log.find(mid, at);
    const std::size_t end = log.find("\r\n", at);
    if (m == std::string::npos || end == std::string::npos || m > end) continue;
    // The parts, without the reasons after them.
    std::string parts = log.substr(m + mid.size(), end - m - mid.size());
    parts = parts.substr(0, parts.find("  原因："));
    lines[log.substr(at + head.size(), m - at - head.size())].insert(parts);
  }
  return lines;
}

MissingParts ParsePartsText(const std::string& text) {
  MissingParts m;
  std::size_t at = 0;
  const std::string sep = "、";
  while (at <= text.size()) {
    std::size_t end = text.find(sep, at);
    if (end == std::string::npos) end = text.size();
    const std::string piece = text.substr(at, end - at);
    const auto count = [&](const std::string& name) {
      return piece.rfind(name + " ", 0) == 0 ? std::atoi(piece.c_str() + name.size() + 1) : 0;
    };
    if (piece == "描述") m.add(MissingPart::Description);
    if (piece == "无线描述") m.add(MissingPart::WirelessDescription);
    if (piece == "库存") m.add(MissingPart::Stock);
    if (piece == "类目属性") m.add(MissingPart::CategoryProperties);
    m.mainPictures += count("主图");
    m.salePropertyPictures += count("销售属性图片");
    m.descriptionPictures += count("描述图片");
    at = end + sep.size();
  }
  return m;
}

LineCheck CheckPartialLines(const std::map<std::string, std::vector<RowParts>>& rows,
                            const std::map<std::string, ReferenceItem>& reference,
                            const std::map<std::string, std::multiset<std::string>>& named) {
  LineCheck check;
  for (const auto& [id, rowsOfItem] : rows) {
    const auto ref = reference.find(id);
    if (ref == reference.end()) {
      check.problems.push_back("item " + id + ": no row of the run without faults");
      continue;
    }
    std::vector<ExpectedRow> expected;
    for (const RowParts& got : rowsOfItem) {
      ExpectedRow e;
      e.want = ExpectedParts(ref->second.whole, ref->second.missing, got, e.open, e.picturesOpen);
      // A category the category tool knows nothing of maps every property the
      // custom-value way, with or without its definitions: a failed
      // definitions request then leaves the row whole while its line names it
      // (CheckNamedPartsFailed holds such a line to a failed request). Such
      // rows take a line only after every other row had its turn.
      e.lenient = e.open;
      if (got.properties == ref->second.whole.properties) e.lenient.insert(MissingPart::CategoryProperties);
      expected.push_back(std::move(e));
    }
    std::vector<MissingParts> lines;
    if (auto it = named.find(id); it != named.end())
      for (const std::string& text : it->second) lines.push_back(ParsePartsText(text));
    // Rows that lack nothing have no line; each other row takes one line that
    // agrees, strictly first, then with the lenient reading. The rows of one
    // item compare as a multiset, as the lines name items by id.
    std::vector<bool> matched(expected.size(), false);
    for (int pass = 0; pass < 2; ++pass)
      for (std::size_t i = 0; i < expected.size(); ++i) {
        if (matched[i]) continue;
        const ExpectedRow& e = expected[i];
        const std::set<MissingPart>& open = pass == 0 ? e.open : e.lenient;
        auto match = std::find_if(lines.begin(), lines.end(),
                                  [&](const MissingParts& line) { return Agrees(line, e.want, open, e.picturesOpen); });
        if (match == lines.end()) continue;
        lines.erase(match);
        matched[i] = true;
        ++check.partialRows;
      }
    // A row whose open parts were all that failed may have a line; one that
    // lacks nothing at all has none.
    for (std::size_t i = 0; i < expected.size(); ++i)
      if (!matched[i] && expected[i].want.any())
        check.problems.push_back("item " + id + ": no line names " + GbkToUtf8(MissingPartsText(expected[i].want)));
    if (!lines.empty()) {
      std::string unmatched;
      for (const MissingParts& line : lines) unmatched += " [" + GbkToUtf8(MissingPartsText(line)) + "]";
      check.problems.push_back("item " + id + ": " + std::to_string(lines.size()) +
                               " lines name parts no row of the item lacks:" + unmatched);
    }
  }
  for (const auto& [id, lines] : named)
    if (!rows.count(id)) check.problems.push_back("item " + id + ": lines name an item without a row");
  return check;
}

std::vector<std::string> CheckNamedPartsFailed(const std::map<std::string, std::multiset<std::string>>& named,
                                               const std::vector<std::string>& failedTargets,
                                               const std::vector<std::string>& ids,
                                               const std::map<std::string, ReferenceItem>& reference) {
  const std::pair<const char*, const char*> kinds[] = {{"/cache/wdesc/5.0", "描述"},        {"/itemdesc/", "描述"},
                                                       {"getItemDescx", "无线描述"},        {"/sib.htm", "库存"},
                                                       {"/cache/wdetail/5.0/", "类目属性"}, {"/pic/", "图片"}};
  std::map<std::string, std::map<std::string, int>> faultedByItem;  // id -> kind -> failed requests
  int propsFaults = 0;
  for (const std::string& target : failedTargets) {
    if (target.find("/apitools/ajax_props.do") != std::string::npos) ++propsFaults;
    for (const std::string& id : ids)
      if (target.find(id) != std::string::npos)
        for (const auto& [path, kind] : kinds)
          if (target.find(path) != std::string::npos) ++faultedByItem[id][kind];
  }
  std::vector<std::string> problems;
  for (const auto& [id, lines] : named) {
    std::map<std::string, int> namedKinds;
    for (const std::string& text : lines) {
      const MissingParts m = ParsePartsText(text);
      if (m.has(MissingPart::Description)) ++namedKinds["描述"];
      if (m.has(MissingPart::WirelessDescription)) ++namedKinds["无线描述"];
      if (m.has(MissingPart::Stock)) ++namedKinds["库存"];
      if (m.has(MissingPart::CategoryProperties)) ++namedKinds["类目属性"];
      namedKinds["图片"] += m.mainPictures + m.salePropertyPictures + m.descriptionPictures;
    }
    // What the whole run's own line names is missing without a fault, once
    // for every line of the item here.
    std::map<std::string, int> missingAnyway;
    if (const auto ref = reference.find(id); ref != reference.end()) {
      const MissingParts& m = ref->second.missing;
      const int times = static_cast<int>(lines.size());
      if (m.has(MissingPart::Description)) missingAnyway["描述"] = times;
      if (m.has(MissingPart::WirelessDescription)) missingAnyway["无线描述"] = times;
      if (m.has(MissingPart::Stock)) missingAnyway["库存"] = times;
      if (m.has(MissingPart::CategoryProperties)) missingAnyway["类目属性"] = times;
      missingAnyway["图片"] = times * (m.mainPictures + m.salePropertyPictures + m.descriptionPictures);
    }
    for (const auto& [kind, count] : namedKinds) {
      // The category's definitions are asked by category, not by item.
      const int extra = kind == std::string("类目属性") ? propsFaults : 0;
      const int failed = faultedByItem[id][kind];
      const int anyway = missingAnyway[kind];
      if (count > failed + extra + anyway)
        problems.push_back("item " + id + ": " + GbkToUtf8(kind) + " named " + std::to_string(count) +
                           " times, failed requests " + std::to_string(failed + extra) +
                           (anyway ? " (+" + std::to_string(anyway) + " missing anyway)" : ""));
    }
  }
  return problems;
}

}  // namespace jhc::test
