/*
 * Goes through a package row by row and gathers what would hurt its import, as GBK messages.
 * CheckPackageFile reads the CSV and hands it to CheckPackage, which decides once whether the
 * package is meant for Windows and runs one RowCheck per row. RowCheck takes cells apart with
 * PackagePictures, PackageSkus and ReferencedPictures, looks on disk for the files they name, and
 * collects problems through add(), which merges repeats. Classify and LocalFileOf turn a written
 * reference into a file of this computer; LocalPictureFile offers the same mapping to callers
 * outside.
 */
#include "package/package_check.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <system_error>

#include "text/carried_characters.hpp"
#include "text/fs_path.hpp"
#include "text/gbk.hpp"
#include "text/seller_texts.hpp"
#include "text/split_at.hpp"

namespace jhc {
namespace {

bool AllDigitsText(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A decimal number as Taobao Assistant takes a price: digits with at most
// one point; nothing for anything else.
std::optional<double> Decimal(std::string_view text) {
  // The length limit and the character test below mean std::stod gets only digits and one point,
  // so it neither throws nor stops early. "12.", ".5" and "12.50" pass; "." and "-1" do not.
  if (text.empty() || text.size() > 20) return std::nullopt;
  int points = 0;
  int digits = 0;
  for (char c : text) {
    if (c == '.')
      ++points;
    else if (c >= '0' && c <= '9')
      ++digits;
    else
      return std::nullopt;
  }
  if (points > 1 || digits == 0) return std::nullopt;
  return std::stod(std::string(text));
}

std::optional<long long> Count(std::string_view text) {
  // Fifteen digits fit a long long, so std::stoll cannot overflow; longer text counts as no
  // number.
  if (!AllDigitsText(text) || text.size() > 15) return std::nullopt;
  return std::stoll(std::string(text));
}

bool StartsWithText(std::string_view text, std::string_view prefix) { return StartsWithNoCase(text, prefix); }

// The format of a picture by its first bytes, or its name when Taobao's
// picture space does not take it; empty for JPEG, PNG and GIF.
std::string RefusedPictureFormat(std::string_view head) {
  // The bytes decide because every local picture is named ".tbi" whatever its format. Each test
  // asks for the size first, so a short or empty head falls through to the unknown format at the
  // end.
  if (head.size() >= 3 && head.substr(0, 3) == "\xFF\xD8\xFF") return {};
  if (head.size() >= 8 && head.substr(0, 8) == "\x89PNG\r\n\x1A\n") return {};
  if (head.size() >= 6 && (head.substr(0, 6) == "GIF87a" || head.substr(0, 6) == "GIF89a")) return {};
  if (head.size() >= 12 && head.substr(0, 4) == "RIFF" && head.substr(8, 4) == "WEBP") return "WebP";
  // The lengths are given because these signatures hold a zero byte, where a plain literal would
  // be cut off.
  if (head.size() >= 4 &&
      (head.substr(0, 4) == std::string_view("II*\0", 4) || head.substr(0, 4) == std::string_view("MM\0*", 4)))
    return "TIFF";
  if (head.size() >= 2 && head.substr(0, 2) == "BM") return "BMP";
  if (head.size() >= 12 && head.substr(4, 8) == "ftypavif") return "AVIF";
  return "未知格式";
}

enum class FileState { Missing, Empty, Present };

struct FileLook {
  FileState state = FileState::Missing;
  std::string head;  // the first bytes
};

// A folder, or a file whose size cannot be read, counts as Missing. Sixteen bytes are enough for
// RefusedPictureFormat, which looks at no more than twelve; gcount() keeps the head of a shorter
// file to what was really read.
FileLook LookAt(const std::filesystem::path& file) {
  FileLook look;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return look;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) return look;
  look.state = size == 0 ? FileState::Empty : FileState::Present;
  std::ifstream in(file, std::ios::binary);
  char buffer[16] = {};
  in.read(buffer, sizeof buffer);
  look.head.assign(buffer, static_cast<std::size_t>(in.gcount()));
  return look;
}

enum class ReferenceKind { Online, LocalPath, WindowsPath, Other };

struct Reference {
  ReferenceKind kind = ReferenceKind::Other;
  std::string path;  // without "file://"; forward slashes for a Windows path
};

Reference Classify(std::string_view written) {
  Reference ref;
  if (StartsWithText(written, "http://") || StartsWithText(written, "https://") || StartsWithText(written, "//")) {
    ref.kind = ReferenceKind::Online;
    return ref;
  }
  std::string_view path = written;
  if (StartsWithText(path, "file://")) path.remove_prefix(7);
  std::string_view drive = path;
  if (!drive.empty() && drive[0] == '/') drive.remove_prefix(1);
  if (drive.size() >= 3 && ((drive[0] >= 'A' && drive[0] <= 'Z') || (drive[0] >= 'a' && drive[0] <= 'z')) &&
      drive[1] == ':' && (drive[2] == '/' || drive[2] == '\\')) {
    ref.kind = ReferenceKind::WindowsPath;
    // When the path cannot be normalised the kind is still WindowsPath, but the path stays empty.
    if (auto normal = NormaliseWindowsFolder(drive)) ref.path = *normal;
    return ref;
  }
  if (!path.empty() && path[0] == '/') {
    ref.kind = ReferenceKind::LocalPath;
    ref.path = std::string(path);
  }
  return ref;
}

// The file of this computer a Windows reference stands for: below the
// Windows folder when one is given, else from the package's own folder name
// on; nothing when neither is in the path.
std::optional<std::filesystem::path> LocalFileOf(const std::string& windowsPath, const PackagePlace& place,
                                                 const std::optional<std::string>& windowsFolder) {
  // The "/" after the folder keeps "D:/data2/a.jpg" from matching the folder "D:/data". With that
  // folder, "D:/data/pack/a.jpg" becomes "pack/a.jpg" beside the CSV. The size test asks for at
  // least one character after the "/".
  if (windowsFolder && windowsPath.size() > windowsFolder->size() + 1 &&
      EqualsNoCase(std::string_view(windowsPath).substr(0, windowsFolder->size()), *windowsFolder) &&
      windowsPath[windowsFolder->size()] == '/')
    return place.csv.parent_path() / GbkToPath(windowsPath.substr(windowsFolder->size() + 1));
  // The slashes on both sides make this match a whole folder name, and the last match wins. For a
  // picture folder "pack", "E:/old/pack/x/a.jpg" becomes "x/a.jpg" below the picture folder.
  const std::string folderName = "/" + PathToGbk(place.pictureFolder.filename()) + "/";
  const std::size_t at = FindLastGbk(windowsPath, folderName);
  if (at == std::string::npos) return std::nullopt;
  return place.pictureFolder / GbkToPath(windowsPath.substr(at + folderName.size()));
}

// Tells CheckPackage that a package is made for Windows even though no Windows folder is set; one
// such reference in either description is enough.
bool HasWindowsReference(const PackageFile& file) {
  for (const PackageFileRow& row : file.rows)
    for (std::string_view key : {"description", "wireless_desc"})
      for (const std::string& ref : ReferencedPictures(file.cell(row, key)))
        if (Classify(ref).kind == ReferenceKind::WindowsPath) return true;
  return false;
}

// The first reference to a character GBK lacks, as the core carries them.
std::optional<std::string> FirstCarriedCharacter(std::string_view text) {
  // Moves on by whole GBK characters, so no test starts at the second byte of one.
  for (std::size_t i = 0; i < text.size();) {
    if (const CarriedCharacter c = CarriedAt(text, i); c.length > 0) return std::string(text.substr(i, c.length));
    i += GbkCharLength(text, i);
  }
  return std::nullopt;
}

// Checks one row. It keeps references to the file, the row and the place, so these must outlive
// it, and the row index must be in range. run() moves the problems out while m_what and m_times
// stay filled, so an object serves for one run.
class RowCheck {
 public:
  RowCheck(const PackageFile& file, std::size_t row, const PackagePlace& place, const PackageCheckOptions& options,
           bool forWindows)
      : m_file(file), m_index(row), m_row(file.rows[row]), m_place(place), m_forWindows(forWindows) {
    // Brought to the same form as the paths from Classify, since LocalFileOf compares the two as
    // text. A folder that cannot be normalised leaves this empty, and only the package's folder
    // name is then searched for.
    if (!options.windowsFolder.empty()) m_windowsFolder = NormaliseWindowsFolder(options.windowsFolder);
    const std::string id(file.cell(m_row, "num_id"));
    m_label = "第" + std::to_string(m_row.line) + "行";
    if (!id.empty()) m_label += " 宝贝ID：" + id;
    m_label += " ";
  }

  // The order of these calls is the order of the row's problems in the result.
  std::vector<PackageProblem> run() {
    shape();
    title();
    // A file without a description column is not reported here; only an existing column with a
    // blank cell is.
    if (m_file.column("description") && Trim(cell("description")).empty())
      add(PackageProblemKind::DescriptionEmpty, "宝贝描述为空");
    pictures();
    references("description", "宝贝描述");
    references("wireless_desc", "手机详情");
    pairs();
    priceAndQuantity();
    characters();
    return std::move(m_problems);
  }

 private:
  std::string_view cell(std::string_view key) const { return m_file.cell(m_row, key); }

  // The same problem met again in the row is counted on its first line.
  void add(PackageProblemKind kind, const std::string& what) {
    // Compares with m_what, not with the problem's own text, which carries the count from the
    // second time on. The count is likewise put after the bare text each time, so a third meeting
    // replaces "2" by "3" instead of adding a second count.
    for (std::size_t i = 0; i < m_problems.size(); ++i) {
      if (m_problems[i].kind != kind || m_what[i] != what) continue;
      ++m_times[i];
      m_problems[i].what = what + "（共 " + std::to_string(m_times[i]) + " 处）";
      m_problems[i].text = m_label + m_problems[i].what;
      return;
    }
    m_problems.push_back({kind, m_index, m_label + what, what});
    m_what.push_back(what);
    m_times.push_back(1);
  }

  void shape() {
    // Too few and too many cells are both reported. The other checks still run, on whatever cells
    // the row has.
    if (m_row.cells.size() != m_file.columns.size())
      add(PackageProblemKind::CellCount, "有 " + std::to_string(m_row.cells.size()) + " 个单元格，表头有 " +
                                             std::to_string(m_file.columns.size()) + " 列");
    if (m_row.flaws.strayQuote) add(PackageProblemKind::Quoting, "引号不成对，之后的单元格可能错位");
    if (m_row.flaws.unclosedCell) add(PackageProblemKind::Quoting, "引号没有闭合，文件在单元格中结束");
  }

  void title() {
    const std::string_view title = cell("title");
    if (Trim(title).empty()) {
      add(PackageProblemKind::TitleEmpty, "标题为空");
      return;
    }
    // The title is measured as it stands, with spaces at its ends; 60 bytes pass and 61 are
    // reported.
    const std::size_t bytes = TitleBytes(title, m_file.layout);
    if (bytes > kTitleMaxBytes)
      add(PackageProblemKind::TitleTooLong, "标题超过60字节（" + std::to_string(bytes) + " 字节）");
  }

  void pictures() {
    const std::vector<PackagePicture> pictures = PackagePictures(cell("picture"));
    // A main picture that is already online counts too, so a row whose pictures all have addresses
    // passes.
    if (std::none_of(pictures.begin(), pictures.end(), [](const PackagePicture& p) { return p.main; }))
      add(PackageProblemKind::NoMainPicture, "没有主图");
    for (const PackagePicture& picture : pictures) {
      if (!picture.address.empty()) continue;  // already online
      const std::string name = picture.name + ".tbi";
      const FileLook look = LookAt(m_place.pictureFolder / GbkToPath(name));
      if (look.state == FileState::Missing) {
        add(PackageProblemKind::PictureMissing, "图片文件不存在：" + name);
      } else if (look.state == FileState::Empty) {
        // Emptiness is told apart first, since an empty head would otherwise be reported as an
        // unknown format.
        add(PackageProblemKind::PictureEmpty, "图片文件为空：" + name);
      } else if (const std::string format = RefusedPictureFormat(look.head); !format.empty()) {
        add(PackageProblemKind::PictureNotAccepted, "图片不是JPEG、PNG或GIF（" + format + "）：" + name);
      }
    }
  }

  // Checks the references in one description cell; the second argument is the column's name for
  // the message. Web addresses and Other references have no local file and are passed over.
  void references(std::string_view key, const std::string& what) {
    for (const std::string& written : ReferencedPictures(cell(key))) {
      const Reference ref = Classify(written);
      std::optional<std::filesystem::path> local;
      if (ref.kind == ReferenceKind::LocalPath) {
        // A path of this computer is a problem in itself when the package goes to Windows, even if
        // the file exists. The file is still looked for below, so one reference can give two
        // problems.
        if (m_forWindows)
          add(PackageProblemKind::ReferenceLocalPath, what + "引用本机路径，淘宝助理在Windows上读不到：" + written);
        local = GbkToPath(ref.path);
      } else if (ref.kind == ReferenceKind::WindowsPath) {
        local = LocalFileOf(ref.path, m_place, m_windowsFolder);
      }
      // A Windows path that cannot be placed on this computer is not reported, as nothing is known
      // of its file.
      if (!local) continue;
      const FileLook look = LookAt(*local);
      if (look.state == FileState::Missing)
        add(PackageProblemKind::ReferenceMissing, what + "引用的文件不存在：" + written);
      else if (look.state == FileState::Empty)
        add(PackageProblemKind::ReferenceMissing, what + "引用的文件为空：" + written);
    }
  }

  // Every pid:vid pair of a cell whose pairs end in ";" (cateProps), or of
  // aliases ("pid:vid:alias;").
  void pairCell(std::string_view key, const std::string& what, bool aliases) {
    // The ";" that closes the last pair leaves an empty entry, as does an empty cell; neither is a
    // fault.
    for (std::string_view entry : SplitAt(cell(key), ';')) {
      if (entry.empty()) continue;
      std::vector<std::string_view> parts = SplitAt(entry, ':');
      // An alias may itself hold ":", so "1:2:a:b" passes with four parts, while a plain pair must
      // have exactly two. The second id of a plain pair need only be present: "1:-5" passes, "1:"
      // and ":5" do not.
      const bool bad = aliases ? parts.size() < 3 || !AllDigitsText(parts[0]) || !AllDigitsText(parts[1])
                               : parts.size() != 2 || !AllDigitsText(parts[0]) || parts[1].empty();
      if (bad) add(PackageProblemKind::PairWithoutId, what + "有缺少ID的属性对：" + std::string(entry));
    }
  }

  void pairs() {
    pairCell("cateProps", "宝贝属性", false);
    pairCell("propAlias", "销售属性别名", true);
    const std::string_view pids = cell("inputPids");
    if (!pids.empty()) {
      // "1,2," splits into "1", "2" and an empty end, which is dropped. Only one is dropped, so
      // "1,,2," is still reported for its middle.
      std::vector<std::string_view> ids = SplitAt(pids, ',');
      if (ids.size() > 1 && ids.back().empty()) ids.pop_back();  // the closing ","
      if (std::any_of(ids.begin(), ids.end(), [](std::string_view id) { return !AllDigitsText(id); }))
        add(PackageProblemKind::PairWithoutId, "用户输入ID串有缺少的ID：" + std::string(pids));
    }
    // PackageSkus fills in an empty vid where a path token has no ":", so such tokens are reported
    // here.
    for (const PackageSku& sku : PackageSkus(cell("skuProps")))
      for (const auto& [pid, vid] : sku.path)
        if (!AllDigitsText(pid) || vid.empty())
          add(PackageProblemKind::PairWithoutId, "销售属性组合有缺少ID的属性对：" + pid + ":" + vid);
  }

  void priceAndQuantity() {
    const std::string price(cell("price"));
    const std::string quantity(cell("num"));
    const std::optional<double> itemPrice = Decimal(price);
    const std::optional<long long> itemQuantity = Count(quantity);
    // Decimal takes no sign, so a negative price arrives here as no number and gets the same
    // message as zero.
    if (!itemPrice || *itemPrice <= 0) add(PackageProblemKind::PriceNotPositive, "宝贝价格不是正数：" + price);
    if (!itemQuantity || *itemQuantity <= 0)
      add(PackageProblemKind::QuantityNotPositive, "宝贝数量不是正整数：" + quantity);
    const std::vector<PackageSku> skus = PackageSkus(cell("skuProps"));
    if (skus.empty()) return;
    // Built from the usable SKU prices only, so one bad price does not also upset the range. Both
    // are set together, which is why testing low alone is enough later.
    std::optional<double> low, high;
    long long stock = 0;
    bool stockKnown = true;
    for (const PackageSku& sku : skus) {
      const std::optional<double> p = Decimal(sku.price);
      if (!p || *p <= 0) {
        add(PackageProblemKind::SkuPriceNotPositive, "SKU价格不是正数：" + sku.price);
      } else {
        low = low ? std::min(*low, *p) : *p;
        high = high ? std::max(*high, *p) : *p;
      }
      const std::optional<long long> s = Count(sku.stock);
      if (!s) {
        add(PackageProblemKind::SkuStockMismatch, "SKU库存不是整数：" + sku.stock);
        // One unreadable stock makes the sum incomplete, so the comparison with the item's
        // quantity is left out for this row.
        stockKnown = false;
      } else {
        stock += *s;
      }
    }
    // Prices are compared in cents, as they are written.
    const auto cents = [](double value) { return std::llround(value * 100); };
    // Both ends belong to the range: with SKU prices 9.9 and 12.30 the bounds are 990 and 1230,
    // and an item price of 12.3 gives 1230 and passes. Rounding to whole cents keeps binary
    // fractions from deciding the comparison.
    if (itemPrice && *itemPrice > 0 && low && (cents(*itemPrice) < cents(*low) || cents(*itemPrice) > cents(*high)))
      add(PackageProblemKind::SkuPriceOutOfRange,
          "宝贝价格 " + price + " 不在SKU价格 " + Money(*low) + "～" + Money(*high) + " 之间");
    if (itemQuantity && stockKnown && *itemQuantity != stock)
      add(PackageProblemKind::SkuStockMismatch,
          "宝贝数量 " + quantity + " 与SKU库存之和 " + std::to_string(stock) + " 不一致");
  }

  // Decimal admits at most twenty characters, so the digits, the point and two decimals fit the
  // buffer.
  static std::string Money(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
  }

  void characters() {
    // These are column indexes the reader noted, where characters were already lost; the cell's
    // text no longer shows them.
    for (std::size_t c : m_row.flaws.unencodableCells)
      add(PackageProblemKind::Unencodable, "“" + ColumnName(c) + "”含有该格式不能保存的字符（已略去）");
    // The current layout can carry characters outside GBK, so a reference to one is no problem
    // there.
    if (m_file.layout == PackageLayout::Current) return;
    // GBK lacks the character: Taobao Assistant shows the reference as text.
    for (std::string_view key : {"title", "subtitle", "inputValues", "propAlias"}) {
      // Only the first such character of each cell is named.
      const std::optional<std::size_t> column = m_file.column(key);
      if (!column) continue;
      if (auto ref = FirstCarriedCharacter(cell(key)))
        add(PackageProblemKind::Unencodable,
            "“" + ColumnName(*column) + "”含有GBK没有的字符（" + *ref + "），淘宝助理会照原样显示");
    }
  }

  // The index may lie beyond the header when a row has too many cells; the column is then named by
  // its position counted from 1. A column without a name is called by its key.
  std::string ColumnName(std::size_t column) const {
    if (column >= m_file.columns.size()) return "第" + std::to_string(column + 1) + "列";
    const PackageColumn& c = m_file.columns[column];
    return c.name.empty() ? c.key : c.name;
  }

  const PackageFile& m_file;
  // Goes into each problem's row, by which PackagePreview finds the row again.
  std::size_t m_index;
  const PackageFileRow& m_row;
  const PackagePlace& m_place;
  bool m_forWindows;
  std::optional<std::string> m_windowsFolder;
  // The line number and, if there is one, the item id, put before every message of the row.
  std::string m_label;
  // This and the two vectors below run in step: one index means the same problem in all three.
  std::vector<PackageProblem> m_problems;
  std::vector<std::string> m_what;  // each problem's text without the label
  std::vector<int> m_times;
};

}  // namespace

// Only the last extension is taken off: "a/pack.v2.csv" gives the folder "a/pack.v2".
PackagePlace::PackagePlace(std::filesystem::path csvFile) : csv(std::move(csvFile)) {
  pictureFolder = csv;
  pictureFolder.replace_extension();
}

std::size_t TitleBytes(std::string_view title, PackageLayout layout) {
  return layout == PackageLayout::Current ? GbkTitleBytes(title) : title.size();
}

std::vector<PackagePicture> PackagePictures(std::string_view pictureCell) {
  std::vector<PackagePicture> pictures;
  for (std::string_view entry : SplitAt(pictureCell, ';')) {
    if (entry.empty()) continue;
    PackagePicture picture;
    const std::size_t bar = entry.find('|');
    // The address is cut off before splitting at ":", since a web address has colons of its own.
    const std::string_view fields = entry.substr(0, bar);
    if (bar != std::string_view::npos) picture.address = std::string(entry.substr(bar + 1));
    // "a:1:0:" gives four parts with an empty last one and is a main picture;
    // "b:2:0:1627207:28320" gives five and belongs to a sale property.
    const std::vector<std::string_view> parts = SplitAt(fields, ':');
    picture.name = std::string(parts[0]);
    // NAME:K:I: for a main picture, NAME:J:0:pid:vid for a sale-property one.
    picture.main = parts.size() <= 4 && (parts.size() < 4 || parts[3].empty());
    if (!picture.name.empty()) pictures.push_back(std::move(picture));
  }
  return pictures;
}

// A token of five or more parts opens a new SKU; a shorter one adds a pair to the path of the SKU
// before it. "9.9:5:A1:1:2;3:4;" is thus one SKU with the path 1:2, 3:4. Short tokens before the
// first SKU are dropped.
std::vector<PackageSku> PackageSkus(std::string_view skuCell) {
  std::vector<PackageSku> skus;
  for (std::string_view token : SplitAt(skuCell, ';')) {
    if (token.empty()) continue;
    const std::vector<std::string_view> parts = SplitAt(token, ':');
    if (parts.size() >= 5) {
      PackageSku sku;
      sku.price = std::string(parts[0]);
      sku.stock = std::string(parts[1]);
      sku.code = std::string(parts[2]);
      sku.path.emplace_back(std::string(parts[3]), std::string(parts[4]));
      skus.push_back(std::move(sku));
    } else if (!skus.empty()) {
      skus.back().path.emplace_back(std::string(parts[0]), parts.size() > 1 ? std::string(parts[1]) : std::string());
    }
  }
  return skus;
}

std::vector<std::pair<std::size_t, std::size_t>> ReferenceSpans(std::string_view html) {
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  // Attribute values, quoted with " or ' or bare.
  for (std::string_view attribute : {"src=", "background="}) {
    for (std::size_t at = FindGbk(html, attribute, 0, Case::Ignore); at != std::string::npos;
         at = FindGbk(html, attribute, at + attribute.size(), Case::Ignore)) {
      // A letter, digit or "-" in front means the match is the tail of a longer attribute name,
      // such as "data-src=".
      if (at > 0 && (std::isalnum(static_cast<unsigned char>(html[at - 1])) || html[at - 1] == '-')) continue;
      std::size_t start = at + attribute.size();
      if (start >= html.size()) break;
      std::size_t end;
      if (html[start] == '"' || html[start] == '\'') {
        const char quote = html[start++];
        end = html.find(quote, start);
      } else {
        end = html.find_first_of(" >\t\r\n", start);
      }
      // A value that is never closed runs to the end of the text; an empty value gives no span.
      if (end == std::string::npos) end = html.size();
      if (end > start) spans.emplace_back(start, end - start);
    }
  }
  for (std::size_t at = FindGbk(html, "<img>", 0, Case::Ignore); at != std::string::npos;
       at = FindGbk(html, "<img>", at + 5, Case::Ignore)) {
    const std::size_t end = FindGbk(html, "</img>", at + 5, Case::Ignore);
    if (end == std::string::npos) break;
    if (end > at + 5) spans.emplace_back(at + 5, end - at - 5);
  }
  // The searches each add their spans in their own order. LocalDescriptionHtml copies the text
  // from front to back and needs them ascending. Spans may still overlap, for example when an
  // <img> element's text holds "src=".
  std::sort(spans.begin(), spans.end());
  return spans;
}

std::vector<std::string> ReferencedPictures(std::string_view html) {
  std::vector<std::string> refs;
  for (const auto& [at, length] : ReferenceSpans(html)) refs.emplace_back(html.substr(at, length));
  return refs;
}

// Only works out where the file would be; whether it exists is not looked at.
std::optional<std::filesystem::path> LocalPictureFile(std::string_view reference, const PackagePlace& place,
                                                      const PackageCheckOptions& options) {
  const Reference ref = Classify(reference);
  if (ref.kind == ReferenceKind::LocalPath) return GbkToPath(ref.path);
  if (ref.kind != ReferenceKind::WindowsPath) return std::nullopt;
  std::optional<std::string> folder;
  if (!options.windowsFolder.empty()) folder = NormaliseWindowsFolder(options.windowsFolder);
  return LocalFileOf(ref.path, place, folder);
}

PackageCheck CheckPackage(const PackageFile& file, const PackagePlace& place, const PackageCheckOptions& options) {
  PackageCheck check;
  check.layout = file.layout;
  check.rows = file.rows.size();
  // Decided for the whole file before the first row, so a Windows reference in the last row also
  // makes a local path in the first one a problem.
  const bool forWindows = !options.windowsFolder.empty() || HasWindowsReference(file);
  for (std::size_t r = 0; r < file.rows.size(); ++r) {
    std::vector<PackageProblem> problems = RowCheck(file, r, place, options, forWindows).run();
    if (problems.empty()) continue;
    ++check.rowsWithProblems;
    std::move(problems.begin(), problems.end(), std::back_inserter(check.problems));
  }
  return check;
}

PackageCheck CheckPackageFile(const std::filesystem::path& csv, const PackageCheckOptions& options) {
  const PackageRead read = ReadPackageFile(csv);
  if (!read.ok()) {
    PackageCheck check;
    check.failure = read.failure;
    check.error = read.error;
    return check;
  }
  return CheckPackage(*read.file, PackagePlace(csv), options);
}

// The number of problems is that of the lines: repeats merged by RowCheck::add count once.
std::string PackageCheckSummary(const PackageCheck& check) {
  if (!check.readable()) return check.error;
  std::string text = "共 " + std::to_string(check.rows) + " 行，";
  if (check.problems.empty()) return text + "没有发现问题";
  return text + std::to_string(check.rowsWithProblems) + " 行有问题，" + std::to_string(check.problems.size()) +
         " 个问题";
}

}  // namespace jhc
