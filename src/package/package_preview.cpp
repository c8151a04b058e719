/*
 * Prepares a package for display: a short list entry per row, the problems found in each, and the
 * full detail of one row on request. Open reads the file, fills the list and calls recheck(),
 * which runs CheckPackage and shares its problems out to the rows. detail() takes the cells apart
 * with the same functions the check uses and builds one HTML page of both descriptions.
 * LocalDescriptionHtml then points the page's picture references at files of this computer where
 * they can be placed.
 */
#include "package/package_preview.hpp"

#include <map>
#include <utility>

#include "text/fs_path.hpp"
#include "text/gbk.hpp"
#include "text/split_at.hpp"

namespace jhc {
namespace {

// "pid:vid" -> the alias text the propAlias cell gives it.
std::map<std::string, std::string> Aliases(std::string_view cell) {
  // The key ends at the second ":", and the rest is the alias with its own colons: "1:2:red:dark"
  // gives "red:dark" for "1:2". Entries with fewer than two colons are skipped, and a repeated key
  // keeps the last alias.
  std::map<std::string, std::string> aliases;
  for (std::string_view entry : SplitAt(cell, ';')) {
    const std::size_t first = entry.find(':');
    const std::size_t second = first == std::string_view::npos ? first : entry.find(':', first + 1);
    if (second == std::string_view::npos) continue;
    aliases[std::string(entry.substr(0, second))] = std::string(entry.substr(second + 1));
  }
  return aliases;
}

// A file address Chromium takes for a local file: the characters that would
// end or change the address escaped.
std::string FileAddress(const std::filesystem::path& file) {
  const std::string path = PathToGbk(file);
  std::string out = "file://";
  for (std::size_t i = 0; i < path.size();) {
    const std::size_t n = GbkCharLength(path, i);
    const char c = path[i];
    // Only single-byte characters are escaped; longer ones are copied whole. "#" is 0x23 and
    // becomes "%23". "%" must be escaped as well, or a file named "a%20b" would be looked for as
    // "a b".
    if (n == 1 && (c == ' ' || c == '#' || c == '?' || c == '%' || c == '"' || c == '\'' || c == '<' || c == '>')) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += '%';
      out += kHex[static_cast<unsigned char>(c) >> 4];
      out += kHex[static_cast<unsigned char>(c) & 0xF];
    } else {
      out.append(path, i, n);
    }
    i += n;
  }
  return out;
}

// The mobile description's pages as HTML: pictures and text paragraphs.
std::string WirelessHtml(std::string_view wireless) {
  // Takes the <img> and <txt> elements in order and steps over everything else byte by byte,
  // including the tags around them. An element that is not closed ends the page there.
  std::string out;
  std::size_t at = 0;
  while (at < wireless.size()) {
    if (wireless.compare(at, 5, "<img>") == 0) {
      const std::size_t end = wireless.find("</img>", at + 5);
      if (end == std::string_view::npos) break;
      out += "<img style=\"max-width:100%\" src=\"";
      out.append(wireless.substr(at + 5, end - at - 5));
      out += "\">";
      // Goes past the six characters of the closing tag.
      at = end + 6;
    } else if (wireless.compare(at, 5, "<txt>") == 0) {
      const std::size_t end = wireless.find("</txt>", at + 5);
      if (end == std::string_view::npos) break;
      out += "<p>";
      out.append(wireless.substr(at + 5, end - at - 5));
      out += "</p>";
      at = end + 6;
    } else {
      ++at;
    }
  }
  return out;
}

}  // namespace

std::string LocalDescriptionHtml(std::string_view html, const PackagePlace& place, const PackageCheckOptions& options) {
  std::string out;
  // The end of the source text already dealt with. A span that begins before it overlaps one
  // already replaced and is skipped, as its text is gone from the output.
  std::size_t copied = 0;
  for (const auto& [at, length] : ReferenceSpans(html)) {
    if (at < copied) continue;
    const std::optional<std::filesystem::path> local = LocalPictureFile(html.substr(at, length), place, options);
    // Nothing is lost by skipping: the original reference is copied with the text before the next
    // replacement, or with the tail.
    if (!local) continue;
    out.append(html.substr(copied, at - copied));
    out += FileAddress(*local);
    copied = at + length;
  }
  out.append(html.substr(copied));
  return out;
}

PackagePreview::PackagePreview(PackageFile file, PackagePlace place, PackageCheckOptions options)
    : m_file(std::move(file)), m_place(std::move(place)), m_options(std::move(options)) {}

PackagePreview PackagePreview::Open(const std::filesystem::path& csv, const PackageCheckOptions& options) {
  PackageRead read = ReadPackageFile(csv);
  if (!read.ok()) {
    // An unreadable file still gives a preview, with no rows and the reader's failure and message
    // in its check.
    PackagePreview preview(PackageFile{}, PackagePlace(csv), options);
    preview.m_check.failure = read.failure;
    preview.m_check.error = read.error;
    return preview;
  }
  PackagePreview preview(std::move(*read.file), PackagePlace(csv), options);
  // Refers to the preview's own copy, as the one in the read result has just been moved from.
  const PackageFile& file = preview.m_file;
  preview.m_rows.reserve(file.rows.size());
  for (const PackageFileRow& row : file.rows) {
    PreviewRow r;
    r.itemId = std::string(file.cell(row, "num_id"));
    r.title = std::string(file.cell(row, "title"));
    r.titleBytes = TitleBytes(r.title, file.layout);
    r.price = std::string(file.cell(row, "price"));
    r.quantity = std::string(file.cell(row, "num"));
    r.skuCount = PackageSkus(file.cell(row, "skuProps")).size();
    for (const PackagePicture& picture : PackagePictures(file.cell(row, "picture"))) {
      // The thumbnail is the first main picture with a local file; without one it stays unset.
      // Only the path is worked out, so the file may be missing.
      if (!picture.main || !picture.address.empty()) continue;
      r.thumbnail = preview.m_place.pictureFolder / GbkToPath(picture.name + ".tbi");
      break;
    }
    preview.m_rows.push_back(std::move(r));
  }
  // Must follow the loop, because recheck() writes into m_rows by row index.
  preview.recheck();
  return preview;
}

void PackagePreview::recheck() {
  if (!readable()) return;
  m_check = CheckPackage(m_file, m_place, m_options);
  // Cleared first, so checking again replaces the problems instead of adding to them. m_rows has
  // one entry per file row in the same order, which makes problem.row a valid index.
  for (PreviewRow& row : m_rows) row.problems.clear();
  for (const PackageProblem& problem : m_check.problems) m_rows[problem.row].problems.push_back(problem.what);
}

std::vector<std::string> PackagePreview::problemLines() const {
  std::vector<std::string> lines;
  if (!readable()) return {m_check.error};
  for (const PackageProblem& problem : m_check.problems) lines.push_back(problem.text);
  return lines;
}

PreviewDetail PackagePreview::detail(std::size_t index) const {
  PreviewDetail detail;
  // An index past the last row gives an empty detail.
  if (index >= m_file.rows.size()) return detail;
  const PackageFileRow& row = m_file.rows[index];
  for (const PackagePicture& picture : PackagePictures(m_file.cell(row, "picture"))) {
    PreviewPicture p;
    p.name = picture.name;
    p.main = picture.main;
    p.address = picture.address;
    if (picture.address.empty()) p.file = m_place.pictureFolder / GbkToPath(picture.name + ".tbi");
    detail.pictures.push_back(std::move(p));
  }
  const std::map<std::string, std::string> aliases = Aliases(m_file.cell(row, "propAlias"));
  for (const PackageSku& sku : PackageSkus(m_file.cell(row, "skuProps"))) {
    PreviewSku s;
    for (const auto& [pid, vid] : sku.path) {
      if (!s.properties.empty()) s.properties += "，";
      // A pair without an alias is shown as its bare ids.
      const auto alias = aliases.find(pid + ":" + vid);
      s.properties += alias != aliases.end() ? alias->second : pid + ":" + vid;
    }
    s.price = sku.price;
    s.stock = sku.stock;
    s.code = sku.code;
    detail.skus.push_back(std::move(s));
  }
  // The input values stand for the input ids in the same order.
  std::map<std::string, std::string> inputs;
  {
    std::vector<std::string_view> pids = SplitAt(m_file.cell(row, "inputPids"), ',');
    std::vector<std::string_view> values = SplitAt(m_file.cell(row, "inputValues"), ',');
    // Stops at the shorter list. The closing "," leaves an empty id at the end, which is skipped,
    // and a repeated id keeps its last value.
    for (std::size_t i = 0; i < pids.size() && i < values.size(); ++i)
      if (!pids[i].empty()) inputs[std::string(pids[i])] = std::string(values[i]);
  }
  for (std::string_view entry : SplitAt(m_file.cell(row, "cateProps"), ';')) {
    if (entry.empty()) continue;
    const std::size_t colon = entry.find(':');
    PreviewProperty p;
    p.pid = std::string(entry.substr(0, colon));
    p.vid = colon == std::string_view::npos ? std::string() : std::string(entry.substr(colon + 1));
    // An alias for the exact pair goes before an input value, which is known by pid alone; with
    // neither, the text stays empty.
    if (const auto alias = aliases.find(p.pid + ":" + p.vid); alias != aliases.end())
      p.text = alias->second;
    else if (const auto input = inputs.find(p.pid); input != inputs.end())
      p.text = input->second;
    detail.properties.push_back(std::move(p));
  }
  std::string html = "<html><head><meta charset=\"utf-8\"></head><body>";
  html += m_file.cell(row, "description");
  const std::string_view wireless = m_file.cell(row, "wireless_desc");
  if (!wireless.empty()) html += "<hr>" + WirelessHtml(wireless);
  html += "</body></html>";
  // Runs once over the finished page, so the src= attributes WirelessHtml wrote are replaced along
  // with those of the description.
  detail.html = LocalDescriptionHtml(html, m_place, m_options);
  return detail;
}

}  // namespace jhc
