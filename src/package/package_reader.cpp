/*
 * Turns the bytes of a package file into columns and rows of GBK cells, or into a refusal with an
 * error text. ReadPackageFile loads the bytes and hands them to ParsePackageBytes, which picks the
 * encoding and separator, has SplitRecords cut the text into raw records, and passes each through
 * ToRow, where cells are cleaned or converted and their flaws noted. Only then are the leading
 * records judged as a header, so the header cells compared are already GBK. The functions share no
 * state; a damaged row is kept with its flaws, while a missing header refuses the whole file.
 */
#include "package/package_reader.hpp"

#include <array>
#include <utility>

#include "io/file_io.hpp"
#include "io/read_limits.hpp"
#include "text/codepage.hpp"
#include "text/fs_path.hpp"
#include "text/gbk.hpp"

namespace jhc {
namespace {

// Where UTF-16 decoding met a unit that stands for no character.
constexpr char32_t kNoCharacter = 0xFFFFFFFF;
constexpr char32_t kEuro = 0x20AC;
constexpr char32_t kYen = 0xA5;

// Char is char for GBK bytes and char32_t for decoded UTF-16. Cells stay in the file's own
// encoding here; ToRow converts them after the split.
template <class Char>
struct RawRecord {
  std::size_t line = 0;
  std::vector<std::basic_string<Char>> cells;
  bool strayQuote = false;
  bool unclosedCell = false;
};

// The records of the text, by the writer's quoting rules (see the header).
// Empty lines between records give none.
template <class Char>
std::vector<RawRecord<Char>> SplitRecords(std::basic_string_view<Char> text, Char separator) {
  // Comparing single bytes is enough for GBK text too: the second byte of a GBK character is 0x40
  // or higher, so it cannot pass for a quote, comma, TAB or line break.
  const auto is = [](Char c, char ascii) { return c == static_cast<Char>(ascii); };
  const auto endsCell = [&](Char c) { return c == separator || is(c, '\r') || is(c, '\n'); };
  std::vector<RawRecord<Char>> records;
  std::size_t line = 1;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    if (is(text[i], '\r') || is(text[i], '\n')) {
      // A CR LF pair counts as one line end, otherwise the line numbers of later records would run
      // ahead.
      i += is(text[i], '\r') && i + 1 < n && is(text[i + 1], '\n') ? 2 : 1;
      ++line;
      continue;
    }
    RawRecord<Char> record;
    record.line = line;
    for (;;) {
      std::basic_string<Char> cell;
      if (i < n && is(text[i], '"')) {
        ++i;
        for (;;) {
          if (i >= n) {
            // The text read so far is kept as the cell and the record still goes into the result;
            // the flag alone tells that the end of the file cut it off.
            record.unclosedCell = true;
            break;
          }
          const Char c = text[i];
          if (is(c, '"')) {
            // A doubled quote gives one and the cell goes on; a lone one closes it. So "a""b" in
            // the file reads as a"b.
            if (i + 1 < n && is(text[i + 1], '"')) {
              cell += c;
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          if (is(c, '\n')) ++line;
          cell += c;
          ++i;
        }
        // Text after the closing quote is joined to the cell instead of being lost: "ab"c before a
        // separator reads as abc with strayQuote set.
        for (; i < n && !endsCell(text[i]); ++i) {
          record.strayQuote = true;
          cell += text[i];
        }
      } else {
        // Quotes are looked for only at the start of a cell, so ab"c is taken as it stands and
        // raises no flaw.
        const std::size_t start = i;
        while (i < n && !endsCell(text[i])) ++i;
        cell.append(text.begin() + static_cast<std::ptrdiff_t>(start), text.begin() + static_cast<std::ptrdiff_t>(i));
      }
      record.cells.push_back(std::move(cell));
      // A separator promises another cell even at the end of the text: "a,b," gives three cells,
      // the last one empty. As a cell is pushed before this test, no record is without cells.
      if (i < n && text[i] == separator) {
        ++i;
        continue;
      }
      if (i < n && is(text[i], '\r')) ++i;
      if (i < n && is(text[i], '\n')) ++i;
      ++line;
      break;
    }
    records.push_back(std::move(record));
  }
  return records;
}

// The cell without the bytes that start no GBK character and without zero
// bytes; true when it had any. 0x80 is the code page's euro sign.
bool CleanGbkCell(std::string& cell) {
  std::string out;
  bool dropped = false;
  for (std::size_t i = 0; i < cell.size();) {
    const std::size_t n = GbkCharLength(cell, i);
    const auto byte = static_cast<unsigned char>(cell[i]);
    // A high byte with length 1 is a lead byte without a valid partner. Only that byte is skipped,
    // so reading resumes at the very next one.
    if (n == 1 && (byte == 0 || byte > 0x80)) {
      dropped = true;
    } else {
      out.append(cell, i, n);
    }
    i += n;
  }
  if (dropped) cell = std::move(out);
  return dropped;
}

// UTF-16LE code units as characters; a lone surrogate or an odd last byte
// becomes kNoCharacter.
std::u32string DecodeUtf16Le(std::string_view bytes) {
  std::u32string out;
  out.reserve(bytes.size() / 2 + 1);
  const auto unit = [&](std::size_t at) {
    // The casts to unsigned char come before the shift and the OR; a signed char of 0x80 or more
    // would otherwise spread its sign over the upper bits.
    return static_cast<char32_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1])
                                                                             << 8);
  };
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    const char32_t u = unit(i);
    // A high surrogate needs two more bytes pairs' worth of room checked here, as unit reads two
    // bytes without a bounds test.
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step of 2
        // below, with the loop's own, passes both units.
        out.push_back(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    // After an unpaired high surrogate only its own unit is used up; the unit after it is decoded
    // afresh.
    out.push_back(u >= 0xD800 && u <= 0xDFFF ? kNoCharacter : u);
  }
  if (i < bytes.size()) out.push_back(kNoCharacter);
  return out;
}

// The cell as GBK text, characters GBK lacks as "&#N;"; true when it held a
// unit that stands for no character or a zero character (left out).
bool Utf32CellToGbk(std::u32string_view cell, std::string& out) {
  bool dropped = false;
  out.reserve(cell.size());
  for (const char32_t c : cell) {
    if (c == 0 || c == kNoCharacter) {
      dropped = true;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c == kEuro) {
      out += '\x80';
    } else if (c == kYen) {
      out += "&yen;";  // as the marketplace's pages and the core carry it
    } else {
      const wchar_t wide = static_cast<wchar_t>(c);
      std::string gbk = EncodeGbkLossless(std::wstring_view(&wide, 1));
      // Two bytes mean that GBK has the character. Any other result is set aside for a decimal
      // reference: U+00A9 without a GBK form becomes "&#169;".
      if (gbk.size() == 2) {
        out += gbk;
      } else {
        out += "&#";
        out += std::to_string(static_cast<unsigned long>(c));
        out += ';';
      }
    }
  }
  return dropped;
}

std::string Trimmed(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return std::string(text.substr(begin, end - begin));
}

// Takes over the cells of the raw record, which must not be used afterwards. Cell positions in
// unencodableCells count from 0, in step with the columns.
PackageFileRow ToRow(RawRecord<char>&& raw) {
  PackageFileRow row;
  row.line = raw.line;
  row.flaws.strayQuote = raw.strayQuote;
  row.flaws.unclosedCell = raw.unclosedCell;
  row.cells = std::move(raw.cells);
  for (std::size_t c = 0; c < row.cells.size(); ++c)
    if (CleanGbkCell(row.cells[c])) row.flaws.unencodableCells.push_back(c);
  return row;
}

PackageFileRow ToRow(RawRecord<char32_t>&& raw) {
  PackageFileRow row;
  row.line = raw.line;
  row.flaws.strayQuote = raw.strayQuote;
  row.flaws.unclosedCell = raw.unclosedCell;
  // Utf32CellToGbk appends to its output, so each cell has to start as an empty string.
  row.cells.resize(raw.cells.size());
  for (std::size_t c = 0; c < raw.cells.size(); ++c)
    if (Utf32CellToGbk(raw.cells[c], row.cells[c])) row.flaws.unencodableCells.push_back(c);
  return row;
}

// TAB when the first two lines hold TABs and no comma, else comma.
template <class Char>
Char SeparatorOf(std::basic_string_view<Char> text) {
  bool tab = false;
  int lines = 0;
  for (const Char c : text) {
    // A comma outranks TABs, wherever it stands in the first two lines. Two lines are needed
    // because "version 1.00" may stand alone on the first, with the separators showing only among
    // the keys on the second.
    if (c == static_cast<Char>(',')) return static_cast<Char>(',');
    if (c == static_cast<Char>('\t')) tab = true;
    if (c == static_cast<Char>('\n') && ++lines == 2) break;
  }
  return static_cast<Char>(tab ? '\t' : ',');
}

// Leaves the file member empty, so callers must look at ok() before using it.
PackageRead Refused(PackageReadFailure failure, std::string error) {
  PackageRead read;
  read.failure = failure;
  read.error = std::move(error);
  return read;
}

constexpr std::string_view kVersionLine = "version 1.00";

}  // namespace

std::optional<std::size_t> PackageFile::column(std::string_view key) const {
  // When a key occurs twice, the first column wins.
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (columns[i].key == key) return i;
  return std::nullopt;
}

std::string_view PackageFile::cell(const PackageFileRow& row, std::string_view key) const {
  const std::optional<std::size_t> at = column(key);
  // Rows are not brought to the header's length when read, so a short row is caught here. The
  // returned view points into the row and lasts only as long as its cell is unchanged.
  if (!at || *at >= row.cells.size()) return {};
  return row.cells[*at];
}

std::string FourXColumnKey(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 46> kKeys = {{
      {"宝贝名称", "title"},
      {"宝贝类目", "cid"},
      {"店铺类目", "seller_cids"},
      {"新旧程度", "stuff_status"},
      {"省", "location_state"},
      {"城市", "location_city"},
      {"出售方式", "item_type"},
      {"宝贝价格", "price"},
      {"加价幅度", "auction_increment"},
      {"宝贝数量", "num"},
      {"有效期", "valid_thru"},
      {"运费承担", "freight_payer"},
      {"平邮", "post_fee"},
      {"EMS", "ems_fee"},
      {"快递", "express_fee"},
      {"付款方式", "payment_method"},
      {"支付宝", "alipay"},
      {"发票", "has_invoice"},
      {"保修", "has_warranty"},
      {"自动重发", "auto_repost"},
      {"放入仓库", "approve_status"},
      {"橱窗推荐", "has_showcase"},
      {"开始时间", "list_time"},
      {"心情故事", "mood_story"},
      {"宝贝描述", "description"},
      {"宝贝图片", "old_picture"},
      {"宝贝属性", "cateProps"},
      {"团购价", "group_price"},
      {"最小团购件数", "group_min_num"},
      {"邮费模版ID", "postage_id"},
      {"会员打折", "has_discount"},
      {"修改时间", "modified"},
      {"上传状态", "upload_fail_msg"},
      {"图片状态", "picture_status"},
      {"返点比例", "auction_point"},
      {"新图片", "picture"},
      {"视频", "video"},
      {"销售属性组合", "skuProps"},
      {"用户输入ID串", "inputPids"},
      {"用户输入名-值对", "inputValues"},
      {"商家编码", "outer_id"},
      {"销售属性别名", "propAlias"},
      {"代充类型", "auto_fill"},
      {"宝贝编号", "item_number"},
      {"数字ID", "num_id"},
      {"宝贝链接", "item_link"},
  }};
  // The names are compared byte for byte and untrimmed, so the caller trims first, and the
  // literals above must be GBK at run time like the cells.
  for (const auto& [chinese, key] : kKeys)
    if (chinese == name) return std::string(key);
  return std::string(name);
}

PackageRead ParsePackageBytes(std::string_view bytes, std::string_view name) {
  const std::string notAPackage =
      "不是淘宝助理数据包：" + std::string(name) + "（第一行既不是“version 1.00”也不是4.X的列名）";
  std::vector<PackageFileRow> records;
  PackageFile file;
  // The mark is cut off before decoding; left in, it would become part of the first cell and the
  // version line would not match.
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
    const std::u32string text = DecodeUtf16Le(bytes.substr(2));
    const char32_t separator = SeparatorOf<char32_t>(text);
    file.separator = static_cast<char>(separator);
    file.layout = PackageLayout::Current;
    for (auto& raw : SplitRecords<char32_t>(text, separator)) records.push_back(ToRow(std::move(raw)));
  } else {
    const char separator = SeparatorOf<char>(bytes);
    file.separator = separator;
    for (auto& raw : SplitRecords<char>(bytes, separator)) records.push_back(ToRow(std::move(raw)));
  }
  // Reached by an empty file and by one of line breaks alone. Past this point records[0] exists
  // and has a first cell.
  if (records.empty()) return Refused(PackageReadFailure::NotAPackage, notAPackage);

  std::size_t firstRow = 0;
  const std::vector<std::string>& first = records[0].cells;
  if (Trimmed(first[0]) == kVersionLine) {
    // The version line, the keys and the names are all required, but rows are not: exactly three
    // records give a package with no rows.
    if (records.size() < 3)
      return Refused(PackageReadFailure::NotAPackage,
                     "不是淘宝助理数据包：" + std::string(name) + "（“version 1.00”之后缺少列名）");
    if (file.layout != PackageLayout::Current) file.layout = PackageLayout::V5X;
    const std::vector<std::string>& keys = records[1].cells;
    const std::vector<std::string>& names = records[2].cells;
    for (std::size_t c = 0; c < keys.size(); ++c)
      file.columns.push_back({Trimmed(keys[c]), c < names.size() ? Trimmed(names[c]) : std::string()});
    firstRow = 3;
  } else {
    bool fourX = false;
    for (const std::string& cell : first) fourX = fourX || Trimmed(cell) == "宝贝名称";
    // The 4.X header is accepted only in GBK; the same names behind a UTF-16 mark are refused.
    if (!fourX || file.layout == PackageLayout::Current) return Refused(PackageReadFailure::NotAPackage, notAPackage);
    file.layout = PackageLayout::V4X;
    // Trimming matters for the lookup: the last name of the 4.X header the writer makes ends in a
    // space and would otherwise stay untranslated.
    for (const std::string& cell : first) file.columns.push_back({FourXColumnKey(Trimmed(cell)), Trimmed(cell)});
    firstRow = 1;
  }
  // Moves the cells out of records instead of copying them, so the data rows there are spent. The
  // header records stay, their texts already copied into the columns.
  file.rows.assign(std::make_move_iterator(records.begin() + static_cast<std::ptrdiff_t>(firstRow)),
                   std::make_move_iterator(records.end()));
  PackageRead read;
  read.file = std::move(file);
  return read;
}

PackageRead ReadPackageFile(const std::filesystem::path& csv) {
  std::string bytes;
  const std::string name = PathToGbk(csv);
  // Failures to read, size included, end here as Unreadable; NotAPackage comes only from parsing.
  // The reason is converted because error texts are GBK throughout.
  if (const FileOutcome read = ReadFileUpTo(csv, kPackageFileMaxBytes, bytes); !read) {
    if (read.error().tooLarge()) return Refused(PackageReadFailure::Unreadable, "数据包文件过大，无法读取：" + name);
    return Refused(PackageReadFailure::Unreadable,
                   "无法读取数据包：" + name + "（" + Utf8ToGbk(read.error().reason()) + "）");
  }
  return ParsePackageBytes(bytes, name);
}

}  // namespace jhc
