/*
 * Checks how an item record becomes a row of a listing package and how gathered rows become a
 * file, in the 4.X, 5.X and current layouts. A record is assembled into one line of text in which
 * the marker |*| stands for a cell's quote. The file text puts the layout's header in front, turns
 * markers into real quotes and, for the current layout, encodes everything as UTF-16. Most tests
 * then read the file back with a separate reader and compare cells by position or by header key.
 * The last ones look at the file itself: replacing an older one, failed writes and writes killed
 * halfway.
 */
#include "package/package_row.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/package_csv.hpp"
#include "support/package_current_columns.hpp"
#include "support/temp_dir.hpp"
#include "text/carried_characters.hpp"
#include "text/codepage.hpp"
#include "text/fs_path.hpp"

namespace jhc {
namespace {

using test::ParsedCsv;
using test::ReadPackageWithPython;
using test::TempDir;

// The expected link cells below spell this host out as text, so a change here must be made there
// too.
constexpr const char* kMallHost = "127.0.0.1:8080";

// The base record that most tests use whole or with one field changed. Several expected values
// count its parts: three pictures give "1;1;1;" in the current layout, and two SKUs give a barcode
// cell of ";". Changing the number of either breaks those tests.
ItemRecord FullRecord() {
  ItemRecord r;
  r.itemId = "520000000001";
  r.title = "纯棉T恤 夏季新款";
  r.cid = "50000671";
  r.province = "浙江";
  r.city = "杭州";
  r.price = "59.00";
  r.quantity = "120";
  r.cateProps = "20000:3275069;1627207:28320;1627207:28341;";
  r.propAlias = "1627207:28320:白色款";
  r.inputPids = "20000,";
  r.inputValues = "自有品牌,";
  r.skuProps = "59.00:60::1627207:28341;20509:28315;59.00:60::1627207:28320;20509:28315;;";
  // The description comes in with its quotes already doubled, so the reader gives back
  // style="color:red" with single ones. Other fields carry plain quotes: a pair in the mobile
  // description comes back as a pair.
  r.description = "<p style=\"\"color:red\"\">好</p>";
  r.subtitle = "透气舒适";
  r.wirelessDesc = "<wapDesc><txt>好</txt></wapDesc>";
  // Each entry ends in "|;". The third also names a property value, 1627207:28320, before its bar,
  // so an entry's length is not fixed.
  r.pictureList =
      "0123456789abcdef0123456789abcdef:1:0:|;fedcba9876543210fedcba9876543210:1:1:|;"
      "00112233445566778899aabbccddeeff:2:0:1627207:28320|;";
  r.foodParams = "contact:;design_code:;factory:某厂，杭州;";
  return r;
}

// The tests that loop over this list treat whatever is neither V4X nor V5X as the current layout
// when they choose a cell, and HeaderLines gives 3 for it. A further layout would need its own
// branch in those places.
constexpr PackageLayout kLayouts[] = {PackageLayout::V4X, PackageLayout::V5X, PackageLayout::Current};

// Also the index of the first data row in a parsed file. 4.X has only a line of names, so its rows
// start at 1; the others have a version line, a line of keys and a line of names, so theirs start
// at 3.
std::size_t HeaderLines(PackageLayout layout) { return layout == PackageLayout::V4X ? 1 : 3; }

// Writes the gathered rows as a package and reads it back independently.
ParsedCsv RoundTrip(const std::string& gathered, PackageLayout version, bool valuesHoldLineBreaks = false) {
  TempDir dir;
  const auto path = dir / "p.csv";
  const PackageWriteResult written = WritePackageFile(gathered, version, path);
  // EXPECT, not ASSERT: a fatal assertion returns without a value and does not compile in a
  // function that returns one. After a failed write the reading below still runs, and callers
  // check ok on the result.
  EXPECT_TRUE(written.ok) << written.error;
  const std::string bytes = test::ReadFileBytes(path);
  // Every line of the file ends in CR LF, with no bare LF anywhere (counted
  // in 16-bit units for the UTF-16 layout).
  const std::size_t unit = version == PackageLayout::Current ? 2 : 1;
  // In UTF-16LE a plain character is its byte followed by zero, and both must match. U+4E0A (上) is
  // stored as 0A 4E, so looking at the low byte alone would take it for a line feed.
  const auto isChar = [&](std::size_t at, char c) { return bytes[at] == c && (unit == 1 || bytes[at + 1] == '\0'); };
  // Stepping by whole units keeps a high byte from being read as a character, and the bound keeps
  // bytes[at + 1] inside the string. The whole check is skipped when a value has line breaks of
  // its own, because a value such as "1\n2" keeps its bare LF in the file.
  for (std::size_t i = 0; i + unit <= bytes.size() && !valuesHoldLineBreaks; i += unit) {
    if (isChar(i, '\n')) {
      // The test i >= unit comes first because i is unsigned: at the start of the file i - unit
      // would wrap round to a huge index.
      EXPECT_TRUE(i >= unit && isChar(i - unit, '\r')) << "bare LF at " << i;
    }
  }
  return ReadPackageWithPython(
      path, version == PackageLayout::Current ? test::PackageForm::Utf16Tab : test::PackageForm::GbkComma);
}

// The text includes the closing CR LF, so two results can be joined with + to make two rows. For a
// record that gives no row the test is marked failed and an empty string comes back, which would
// be written as a header alone.
std::string GatheredRow(const ItemRecord& r, PackageLayout version) {
  auto row = AssemblePackageRow(r, version, kMallHost);
  EXPECT_TRUE(row.has_value());
  return row ? row->text : std::string();
}

TEST(PackageHeaderTest, HeadersHaveTheLayoutsCellCounts) {
  TempDir dir;
  for (PackageLayout version : {PackageLayout::V4X, PackageLayout::V5X}) {
    // No gathered rows, so what is read back is the header and nothing else.
    const ParsedCsv csv = RoundTrip("", version);
    ASSERT_TRUE(csv.ok) << csv.error;
    if (version == PackageLayout::V4X) {
      ASSERT_EQ(csv.rows.size(), 1u);
      EXPECT_EQ(csv.rows[0].size(), kPackageCells4);
      EXPECT_EQ(csv.rows[0].front(), "宝贝名称");
      EXPECT_EQ(csv.rows[0].back(), "宝贝链接 ");  // one space after the last name
    } else {
      ASSERT_EQ(csv.rows.size(), 3u);
      // One cell fewer than the 49 columns below it, so the version line must not be checked
      // against kPackageCells5.
      EXPECT_EQ(csv.rows[0].size(), 48u);  // "version 1.00" and 47 commas
      EXPECT_EQ(csv.rows[0][0], "version 1.00");
      EXPECT_EQ(csv.rows[1].size(), kPackageCells5);
      EXPECT_EQ(csv.rows[2].size(), kPackageCells5);
      EXPECT_EQ(csv.rows[1][43], "foodparame");
      EXPECT_EQ(csv.rows[2][43], "食品专项");
      EXPECT_EQ(csv.rows[2].back(), "宝贝卖点");
    }
  }
}

// Every cell between TABs, the empty last one too.
std::vector<std::string> SplitAtTabs(const std::string& line) {
  // Starting with one cell makes n tabs give n + 1 cells: "a\t" becomes "a" and an empty cell, and
  // an empty line becomes a single empty cell. Reading with getline up to each tab would lose the
  // empty last cell, and the counts would be one short.
  std::vector<std::string> cells(1);
  for (char c : line) {
    if (c == '\t')
      cells.emplace_back();
    else
      cells.back() += c;
  }
  return cells;
}

// The first three lines of the current Taobao Assistant's own export, copied
// from it (UTF-8, real tabs, one line each).
std::vector<std::vector<std::string>> CurrentExportHeader() {
  // The fixture is read from the source tree at run time. If it cannot be opened the loop does not
  // run and the result is empty, which the size check in the header test reports. Binary mode and
  // getline remove only the LF, so a CR in the fixture would stay in the last cell of its line.
  std::ifstream in(JHC_SOURCE_DIR "/tests/package/taobao_assistant_current_header.txt", std::ios::binary);
  std::vector<std::vector<std::string>> lines;
  std::string line;
  while (std::getline(in, line)) {
    // The line is converted to GBK before it is split, since the parsed cells it is compared with
    // are held in that form.
    lines.push_back(SplitAtTabs(Utf8ToGbk(line)));
  }
  return lines;
}

TEST(PackageHeaderTest, CurrentHeaderIsTheExportsFirstThreeLines) {
  const std::vector<std::vector<std::string>> expected = CurrentExportHeader();
  ASSERT_EQ(expected.size(), 3u);
  ASSERT_EQ(expected[1].size(), kPackageCellsCurrent);
  const ParsedCsv csv = RoundTrip("", PackageLayout::Current);
  ASSERT_TRUE(csv.ok) << csv.error;
  // Compares the three lines in one go, cell counts included, so an extra, lost or moved column
  // fails here. The two checks after it pin single cells, which also guards against a damaged
  // fixture.
  EXPECT_EQ(csv.rows, expected);
  EXPECT_EQ(csv.rows.at(0), std::vector<std::string>{"version 1.00"});
  EXPECT_EQ(csv.rows.at(2).at(39), "用户名称");
}

TEST(PackageHeaderTest, RunWithoutRowsWritesTheHeaderAlone) {
  for (PackageLayout version : kLayouts) {
    TempDir dir;
    ASSERT_TRUE(WritePackageFile("", version, dir / "empty.csv").ok);
    // A run that gathered nothing still produces a file, and its bytes are those PackageFileText
    // gives for no rows.
    EXPECT_EQ(test::ReadFileBytes(dir / "empty.csv"), PackageFileText("", version));
  }
  EXPECT_EQ(PackageFileText("", PackageLayout::V5X), PackageHeader(PackageLayout::V5X));
  // The file opens with the byte order mark FF FE and then "ve" as v 00 e 00, low byte first. The
  // length 6 has to be given: built from the literal alone, the string would end at the first zero
  // byte.
  EXPECT_EQ(PackageFileText("", PackageLayout::Current).substr(0, 6), std::string("\xFF\xFEv\0e\0", 6));
  EXPECT_EQ(PackageHeader(PackageLayout::V5X).rfind("version 1.00,,,", 0), 0u);
  // The space belongs to the last column name, so trimming the header line would change the name
  // of that column.
  EXPECT_EQ(PackageHeader(PackageLayout::V4X).substr(PackageHeader(PackageLayout::V4X).size() - 3), " \r\n");
}

TEST(PackageRowTest, NoTitleGivesNoRow) {
  ItemRecord r = FullRecord();
  // The other fields stay filled, which shows that an empty title alone is enough to drop the item
  // in each layout.
  r.title.clear();
  EXPECT_FALSE(AssemblePackageRow(r, PackageLayout::V4X, kMallHost).has_value());
  EXPECT_FALSE(AssemblePackageRow(r, PackageLayout::V5X, kMallHost).has_value());
  EXPECT_FALSE(AssemblePackageRow(r, PackageLayout::Current, kMallHost).has_value());
}

TEST(PackageRowTest, OrdinaryRowsAreLaidOutExactly) {
  // With so few fields set, the rows below show each layout's fixed values and which cells are
  // wrapped in markers even when empty. The price, for one, is bare. In 4.X the item id appears
  // three times, as a wrapped cell, as a bare cell and in the link; in 5.X it appears once.
  ItemRecord r;
  r.itemId = "7";
  r.title = "T";
  r.cid = "9";
  r.price = "1.50";
  r.quantity = "3";
  const std::string q = "|*|";
  EXPECT_EQ(GatheredRow(r, PackageLayout::V4X),
            q + "T" + q + ",9," + q + q + ",0," + q + q + "," + q + q + "," + q + "1" + q +
                ",1.50,0,3,7,0,,,,,,0,0,1,0,1," + q + q + ",," + q + q + ",," + q + q + ",,,0,0," + q + q + ",200,,0," +
                q + q + "," + q + q + "," + q + q + "," + q + q + "," + q + q + "," + q + q + "," + q + ";" + q +
                ",0," + q + "7" + q + ",7," + q + "http://127.0.0.1:8080/item.htm?id=7&" + q + "\r\n");
  EXPECT_EQ(GatheredRow(r, PackageLayout::V5X), q + "T" + q + ",9," + q + q + ",1," + q + q + "," + q + q +
                                                    ",1,1.50,0,3,7,0,,,,0,0,1,0," + q + q + "," + q + q + "," + q + q +
                                                    ",0,0," + q + q + ",200,,0," + q + q + "," + q + q + "," + q + q +
                                                    "," + q + q + "," + q + q + "," + q + q + "," + q + q +
                                                    ",0,7,0,2,,1,0,0,," + q + q + ",,," + q + q + "," + q + q + "\r\n");
}

// A row's cells as the test expects them, each under its header key, in
// column order.
using KeyedCells = std::vector<std::pair<std::string, std::string>>;

std::vector<std::string> Keys(const KeyedCells& cells) {
  std::vector<std::string> keys;
  for (const auto& cell : cells) keys.push_back(cell.first);
  return keys;
}

std::vector<std::string> Values(const KeyedCells& cells) {
  std::vector<std::string> values;
  for (const auto& cell : cells) values.push_back(cell.second);
  return values;
}

// FullRecord's row in the 4.X layout.
KeyedCells FourXCells(const ItemRecord& r) {
  // Holds for FullRecord only, although it takes a record: the description and the link are
  // written out, not derived from r. The alias cell gets a ";" that the record lacks, which the
  // 5.X row does not have. The order is the column order, since Keys is compared with the header
  // and Values with the row.
  return {{"宝贝名称", r.title},
          {"宝贝类目", r.cid},
          {"店铺类目", ""},
          {"新旧程度", "0"},
          {"省", r.province},
          {"城市", r.city},
          {"出售方式", "1"},
          {"宝贝价格", r.price},
          {"加价幅度", "0"},
          {"宝贝数量", r.quantity},
          {"有效期", "7"},
          {"运费承担", "0"},
          {"平邮", ""},
          {"EMS", ""},
          {"快递", ""},
          {"付款方式", ""},
          {"支付宝", ""},
          {"发票", "0"},
          {"保修", "0"},
          {"自动重发", "1"},
          {"放入仓库", "0"},
          {"橱窗推荐", "1"},
          {"开始时间", ""},
          {"心情故事", ""},
          {"宝贝描述", "<p style=\"color:red\">好</p>"},
          {"宝贝图片", ""},
          {"宝贝属性", r.cateProps},
          {"团购价", ""},
          {"最小团购件数", ""},
          {"邮费模版ID", "0"},
          {"会员打折", "0"},
          {"修改时间", ""},
          {"上传状态", "200"},
          {"图片状态", ""},
          {"返点比例", "0"},
          {"新图片", r.pictureList},
          {"视频", ""},
          {"销售属性组合", r.skuProps},
          {"用户输入ID串", r.inputPids},
          {"用户输入名-值对", r.inputValues},
          {"商家编码", ""},
          {"销售属性别名", r.propAlias + ";"},
          {"代充类型", "0"},
          {"宝贝编号", r.itemId},
          {"数字ID", r.itemId},
          {"宝贝链接 ", "http://127.0.0.1:8080/item.htm?id=520000000001&"}};
}

// FullRecord's row in the 5.X layout.
KeyedCells FiveXCells(const ItemRecord& r) {
  // As in the 4.X list, the description is the form the reader gives back. The alias is passed on
  // without an added ";", and the item id has the single column num_id. The test that compares the
  // current layout with 5.X relies on these keys being unique.
  return {{"title", r.title},
          {"cid", r.cid},
          {"seller_cids", ""},
          {"stuff_status", "1"},
          {"location_state", r.province},
          {"location_city", r.city},
          {"item_type", "1"},
          {"price", r.price},
          {"auction_increment", "0"},
          {"num", r.quantity},
          {"valid_thru", "7"},
          {"freight_payer", "0"},
          {"post_fee", ""},
          {"ems_fee", ""},
          {"express_fee", ""},
          {"has_invoice", "0"},
          {"has_warranty", "0"},
          {"approve_status", "1"},
          {"has_showcase", "0"},
          {"list_time", ""},
          {"description", "<p style=\"color:red\">好</p>"},
          {"cateProps", r.cateProps},
          {"postage_id", "0"},
          {"has_discount", "0"},
          {"modified", ""},
          {"upload_fail_msg", "200"},
          {"picture_status", ""},
          {"auction_point", "0"},
          {"picture", r.pictureList},
          {"video", ""},
          {"skuProps", r.skuProps},
          {"inputPids", r.inputPids},
          {"inputValues", r.inputValues},
          {"outer_id", ""},
          {"propAlias", r.propAlias},
          {"auto_fill", "0"},
          {"num_id", r.itemId},
          {"local_cid", "0"},
          {"navigation_type", "2"},
          {"user_name", ""},
          {"syncStatus", "1"},
          {"is_lighting_consigment", "0"},
          {"is_xinpin", "0"},
          {"foodparame", r.foodParams},
          {"features", ""},
          {"item_size", ""},
          {"item_weight", ""},
          {"wireless_desc", r.wirelessDesc},
          {"subtitle", r.subtitle}};
}

TEST(PackageRowTest, FourXRowReadsBackCellByCell) {
  const ItemRecord r = FullRecord();
  const ParsedCsv csv = RoundTrip(GatheredRow(r, PackageLayout::V4X), PackageLayout::V4X);
  ASSERT_TRUE(csv.ok) << csv.error;
  // One header line and one row. A cell whose quotes did not close would swallow the row's end or
  // change this count.
  ASSERT_EQ(csv.rows.size(), 2u);
  const KeyedCells cells = FourXCells(r);
  EXPECT_EQ(csv.rows[0], Keys(cells));
  const std::vector<std::string> expected = Values(cells);
  ASSERT_EQ(expected.size(), kPackageCells4);
  EXPECT_EQ(csv.rows[1], expected);
}

TEST(PackageRowTest, FiveXRowReadsBackCellByCell) {
  const ItemRecord r = FullRecord();
  // The same row is written twice so that the end of the first is tested too: if it ran on into
  // the second there would not be five rows, three of header and two of data.
  const ParsedCsv csv =
      RoundTrip(GatheredRow(r, PackageLayout::V5X) + GatheredRow(r, PackageLayout::V5X), PackageLayout::V5X);
  ASSERT_TRUE(csv.ok) << csv.error;
  ASSERT_EQ(csv.rows.size(), 5u);
  const KeyedCells cells = FiveXCells(r);
  EXPECT_EQ(csv.rows[1], Keys(cells));
  const std::vector<std::string> expected = Values(cells);
  ASSERT_EQ(expected.size(), kPackageCells5);
  EXPECT_EQ(csv.rows[3], expected);
  EXPECT_EQ(csv.rows[4], expected);
}

// Cells of a parsed row by the keys of its header.
std::map<std::string, std::string> ByKey(const std::vector<std::string>& keys, const std::vector<std::string>& row) {
  std::map<std::string, std::string> out;
  // Stops at the shorter of the two lists, and a repeated key keeps only its last cell. Neither
  // shows in the map itself, so a caller that needs every column must check the map's size against
  // the cell count.
  for (std::size_t i = 0; i < keys.size() && i < row.size(); ++i) out[keys[i]] = row[i];
  return out;
}

// What the current layout holds in the columns the 5.X layout lacks, for
// FullRecord: two SKUs, three pictures.
std::map<std::string, std::string> NewColumns() {
  std::map<std::string, std::string> columns = test::kCurrentNeutralColumns;
  // The shared neutral values do not know the record's SKUs. Two SKUs have two empty barcodes
  // joined by one ";".
  columns["sku_barcode"] = ";";
  return columns;
}

TEST(PackageRowTest, CurrentRowCarriesEveryFiveXValueUnderItsKey) {
  const ItemRecord r = FullRecord();
  const ParsedCsv five = RoundTrip(GatheredRow(r, PackageLayout::V5X), PackageLayout::V5X);
  const ParsedCsv current = RoundTrip(GatheredRow(r, PackageLayout::Current) + GatheredRow(r, PackageLayout::Current),
                                      PackageLayout::Current);
  ASSERT_TRUE(five.ok) << five.error;
  ASSERT_TRUE(current.ok) << current.error;
  ASSERT_EQ(current.rows.size(), 5u);
  ASSERT_EQ(current.rows[3].size(), kPackageCellsCurrent);
  EXPECT_EQ(current.rows[4], current.rows[3]);
  const auto fiveCells = ByKey(five.rows.at(1), five.rows.at(3));
  const auto currentCells = ByKey(current.rows[1], current.rows[3]);
  // Shows that no key was repeated and no cell lost on the way into the map, without which the
  // loop below could pass over a column.
  ASSERT_EQ(fiveCells.size(), kPackageCells5);
  // The cells the current export writes otherwise than 5.X: one closing
  // ";" of the SKU list, entry lists without their closing ",".
  const std::map<std::string, std::string> otherwise = {
      {"skuProps", "59.00:60::1627207:28341;20509:28315;59.00:60::1627207:28320;20509:28315;"},
      {"inputPids", "20000"},
      {"inputValues", "自有品牌"},
  };
  for (const auto& [key, value] : fiveCells) {
    ASSERT_EQ(currentCells.count(key), 1u) << key;
    // 5.X leaves this cell empty while the current layout writes "1;" for each picture, so it is
    // checked on its own after the loop.
    if (key == "picture_status") continue;
    EXPECT_EQ(currentCells.at(key), otherwise.contains(key) ? otherwise.at(key) : value) << key;
  }
  EXPECT_EQ(currentCells.at("picture_status"), "1;1;1;");
  std::map<std::string, std::string> added;
  for (const auto& [key, value] : currentCells)
    if (fiveCells.count(key) == 0) added[key] = value;
  // The maps must be equal, so a column that only the current layout has fails here until its
  // value is listed in NewColumns or the neutral values.
  EXPECT_EQ(added, NewColumns());
  // The values that came from the record, in their own columns.
  EXPECT_EQ(currentCells.at("title"), r.title);
  EXPECT_EQ(currentCells.at("wireless_desc"), r.wirelessDesc);
  // Positions are checked directly here. A lookup by key would still succeed if the header and the
  // row had both moved a column.
  EXPECT_EQ(current.rows[3].at(53), r.wirelessDesc);
  EXPECT_EQ(current.rows[3].at(57), r.subtitle);
}

TEST(PackageRowTest, CurrentRowCountsPicturesAndSkus) {
  ItemRecord r = FullRecord();
  r.pictureList.clear();
  r.skuProps.clear();
  ParsedCsv csv = RoundTrip(GatheredRow(r, PackageLayout::Current), PackageLayout::Current);
  ASSERT_TRUE(csv.ok) << csv.error;
  // With no pictures and no SKUs both cells are empty; there is no lone separator.
  EXPECT_EQ(ByKey(csv.rows.at(1), csv.rows.at(3)).at("picture_status"), "");
  EXPECT_EQ(ByKey(csv.rows.at(1), csv.rows.at(3)).at("sku_barcode"), "");
  // A trail byte "|" inside a swatch's value is no entry end; an SKU with
  // empty price and stock still counts once.
  r.pictureList = "00112233445566778899aabbccddeeff:2:0:皘;|;";
  r.skuProps = ":::1627207:28341;;";
  csv = RoundTrip(GatheredRow(r, PackageLayout::Current), PackageLayout::Current);
  ASSERT_TRUE(csv.ok) << csv.error;
  // The swatch entry ends in the bytes B0 7C 3B 7C 3B. A plain search for "|;" would find it
  // twice, once inside the character, and count two pictures; the right count is one.
  EXPECT_EQ(ByKey(csv.rows.at(1), csv.rows.at(3)).at("picture_status"), "1;");
  // One barcode a SKU, joined by ";": n SKUs give n - 1.
  EXPECT_EQ(ByKey(csv.rows.at(1), csv.rows.at(3)).at("sku_barcode"), "");
  r.skuProps = "1:2::1627207:28341;1:2::1627207:28320;1:2::1627207:28326;;";
  csv = RoundTrip(GatheredRow(r, PackageLayout::Current), PackageLayout::Current);
  ASSERT_TRUE(csv.ok) << csv.error;
  // Three SKUs, so two separators. The list's own closing ";;" adds no SKU.
  EXPECT_EQ(ByKey(csv.rows.at(1), csv.rows.at(3)).at("sku_barcode"), ";;");
}

TEST(PackageRowTest, CurrentRowQuotesTheCellsTheExportQuotes) {
  // The export quotes these columns in every row and leaves every other bare.
  const std::set<std::string> quoted = {
      "title",       "seller_cids",   "location_state", "location_city",   "auction_increment", "list_time",
      "description", "cateProps",     "modified",       "upload_fail_msg", "picture_status",    "picture",
      "video",       "skuProps",      "inputPids",      "inputValues",     "outer_id",          "propAlias",
      "foodparame",  "wireless_desc", "subtitle",       "cpv_memo",        "input_custom_cpv",  "qualification"};
  const std::vector<std::string> keys = CurrentExportHeader().at(1);
  const std::string row = GatheredRow(FullRecord(), PackageLayout::Current);
  // The row's end must come off before the split, or it would be part of the last cell and hide
  // that cell's closing marker.
  ASSERT_EQ(row.substr(row.size() - 2), "\r\n");
  const std::vector<std::string> cells = SplitAtTabs(row.substr(0, row.size() - 2));
  ASSERT_EQ(cells.size(), kPackageCellsCurrent);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // Six characters are the least a wrapped cell can have: "|*||*|" is an empty one. Without the
    // length test "|*|*|" would pass, its middle bar serving both as the end of one marker and the
    // start of the other.
    const bool isQuoted =
        cells[i].size() >= 6 && cells[i].rfind("|*|", 0) == 0 && cells[i].compare(cells[i].size() - 3, 3, "|*|") == 0;
    // Compared both ways, so a column fails when it is wrapped and should be bare as well as when
    // its markers are absent.
    EXPECT_EQ(isQuoted, quoted.count(keys[i]) == 1) << keys[i] << ": " << cells[i];
  }
}

TEST(PackageRowTest, AliasCellOfFourXWithoutAliasesIsASemicolon) {
  ItemRecord r = FullRecord();
  r.propAlias.clear();
  const ParsedCsv four = RoundTrip(GatheredRow(r, PackageLayout::V4X), PackageLayout::V4X);
  ASSERT_TRUE(four.ok) << four.error;
  // Cell 41 is the alias column of 4.X and 34 that of 5.X. The first always gets a closing ";",
  // which is all that remains without aliases; the second stays empty.
  EXPECT_EQ(four.rows.at(1).at(41), ";");
  const ParsedCsv five = RoundTrip(GatheredRow(r, PackageLayout::V5X), PackageLayout::V5X);
  ASSERT_TRUE(five.ok) << five.error;
  EXPECT_EQ(five.rows.at(3).at(34), "");
}

// Whatever a scraped text holds, the row keeps its cells and the cell its value.
struct AwkwardValue {
  // Used as the name of the generated test, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  // A pointer to the member lets one test body set whichever field a case is about.
  std::string ItemRecord::*field;
  // A std::string, so that a value can hold zero bytes. Such cases give the length explicitly in
  // the table.
  std::string value;
  std::string expected;  // what the reader must give back
  int cell4;             // 0-based cell in 4.X, -1 when absent
  // The current layout has no index of its own: CurrentCell derives it from this one.
  int cell5;
};

// GoogleTest finds this through the argument's namespace and prints the case's name in messages;
// otherwise it would dump the bytes of the struct.
void PrintTo(const AwkwardValue& c, std::ostream* out) { *out << c.name; }

// The current layout's cell of a 5.X cell: the same up to features, then
// item_size, item_weight, wireless_desc and subtitle further on.
int CurrentCell(int cell5) {
  // The columns the current layout adds sit in groups, so the shift grows: 45 becomes 49 (4 more),
  // 47 becomes 53 (6 more) and 48 becomes 57 (9 more). Cells up to 44 keep their place, and a -1
  // passes through unchanged.
  switch (cell5) {
    case 45:
      return 49;
    case 46:
      return 50;
    case 47:
      return 53;
    case 48:
      return 57;
    default:
      return cell5;
  }
}

class AwkwardValueTest : public ::testing::TestWithParam<AwkwardValue> {};

TEST_P(AwkwardValueTest, KeepsTheCellCountAndTheValue) {
  const AwkwardValue& c = GetParam();
  ItemRecord r = FullRecord();
  r.*(c.field) = c.value;
  for (PackageLayout version : kLayouts) {
    const int cell = version == PackageLayout::V4X   ? c.cell4
                     : version == PackageLayout::V5X ? c.cell5
                                                     : CurrentCell(c.cell5);
    if (cell < 0) continue;
    // An ordinary row follows the awkward one. A value that left a quote open or broke its row
    // would pull this neighbour in or shift its cells, which the row count and the second cell
    // count below would show.
    const ParsedCsv csv = RoundTrip(GatheredRow(r, version) + GatheredRow(FullRecord(), version), version,
                                    c.value.find('\n') != std::string::npos);
    ASSERT_TRUE(csv.ok) << csv.error;
    const std::size_t header = HeaderLines(version);
    ASSERT_EQ(csv.rows.size(), header + 2) << "version " << static_cast<int>(version);
    EXPECT_EQ(csv.rows[header].size(), PackageCellCount(version)) << "version " << static_cast<int>(version);
    EXPECT_EQ(csv.rows[header + 1].size(), PackageCellCount(version)) << "version " << static_cast<int>(version);
    // The value is checked after the counts, because an index into a row with the wrong number of
    // cells would point at another column.
    EXPECT_EQ(csv.rows[header].at(cell), c.expected) << "version " << static_cast<int>(version);
  }
}

// A complete marker inside a value becomes a quote, so "A|*|B|*|" reads back as A"B". A half
// marker at the end must survive: "A|*" directly followed by the closing |*| would match one bar
// early and leave "*|" behind. Stray lead bytes and zero bytes are dropped before markers are
// looked for, so a zero byte inside |*| still gives a quote. In descriptions a pair of quotes
// counts as one and a lone quote stays, so three come back as two; in a subtitle three stay three.
INSTANTIATE_TEST_SUITE_P(
    Cells, AwkwardValueTest,
    ::testing::Values(
        AwkwardValue{"TitleWithQuote", &ItemRecord::title, "24\"显示器", "24\"显示器", 0, 0},
        AwkwardValue{"TitleWithComma", &ItemRecord::title, "红,蓝", "红,蓝", 0, 0},
        AwkwardValue{"TitleWithMarker", &ItemRecord::title, "A|*|B|*|", "A\"B\"", 0, 0},
        AwkwardValue{"TitleEndingInHalfMarker", &ItemRecord::title, "A|*", "A|*", 0, 0},
        AwkwardValue{"TitleWithTrailBar", &ItemRecord::title, "皘*|x皘", "皘*|x皘", 0, 0},
        AwkwardValue{"TitleWithLineBreak", &ItemRecord::title, "一\r\n二", "一\r\n二", 0, 0},
        AwkwardValue{"DescriptionDoubledQuotes", &ItemRecord::description, "<a href=\"\"x\"\">", "<a href=\"x\">", 24,
                     20},
        AwkwardValue{"DescriptionWithMarker", &ItemRecord::description, "a|*|b", "a\"b", 24, 20},
        AwkwardValue{"DescriptionOnlyMarker", &ItemRecord::description, "|*|", "\"", 24, 20},
        AwkwardValue{"DescriptionEndingInHalfMarker", &ItemRecord::description, "a|*", "a|*", 24, 20},
        AwkwardValue{"DescriptionEndingInBar", &ItemRecord::description, "a|", "a|", 24, 20},
        AwkwardValue{"DescriptionEndingInLoneLeadByte", &ItemRecord::description, "好\xB0", "好", 24, 20},
        AwkwardValue{"DescriptionWithLoneLeadBeforeQuote", &ItemRecord::description, "\x81\"\"x\"\"", "\"x\"", 24, 20},
        AwkwardValue{"DescriptionWithLoneQuote", &ItemRecord::description, "5\" 屏", "5\" 屏", 24, 20},
        AwkwardValue{"DescriptionWithTripleQuote", &ItemRecord::description, "\"\"\"", "\"\"", 24, 20},
        AwkwardValue{"DescriptionWithLineBreaksAndCommas", &ItemRecord::description, "a,\r\nb", "a,\r\nb", 24, 20},
        AwkwardValue{"TitleEndingInLoneLeadByte", &ItemRecord::title, "标题\xD6", "标题", 0, 0},
        AwkwardValue{"CidWithHighByte", &ItemRecord::cid, "5\xFF", "5", 1, 1},
        // 0x80 is the euro sign of code page 936: a character, kept.
        AwkwardValue{"TitleWithEuroSign", &ItemRecord::title, "欧元\x80在此", "欧元\x80在此", 0, 0},
        AwkwardValue{"DescriptionWithEuroSign", &ItemRecord::description, "\x80 9", "\x80 9", 24, 20},
        AwkwardValue{"TitleWithZeroByte", &ItemRecord::title, std::string("a\0b", 3), "ab", 0, 0},
        AwkwardValue{"TitleWithMarkerAroundZeroByte", &ItemRecord::title, std::string("|\0*|", 4), "\"", 0, 0},
        AwkwardValue{"DescriptionWithMarkerAroundStrayByte", &ItemRecord::description, "a|\xFF*|b", "a\"b", 24, 20},
        AwkwardValue{"PriceWithZeroByte", &ItemRecord::price, std::string("1\0", 2), "1", 7, 7},
        AwkwardValue{"WirelessWithQuotes", &ItemRecord::wirelessDesc, "<wapDesc><img>a</img>\"\"<txt>b</txt></wapDesc>",
                     "<wapDesc><img>a</img>\"\"<txt>b</txt></wapDesc>", -1, 47},
        AwkwardValue{"WirelessEndingInHalfMarker", &ItemRecord::wirelessDesc, "<wapDesc>|*", "<wapDesc>|*", -1, 47},
        AwkwardValue{"CidWithComma", &ItemRecord::cid, "1,2", "1,2", 1, 1},
        AwkwardValue{"PriceWithQuote", &ItemRecord::price, "9\"9", "9\"9", 7, 7},
        AwkwardValue{"QuantityWithLineBreak", &ItemRecord::quantity, "1\n2", "1\n2", 9, 9},
        AwkwardValue{"QuantityWithMarker", &ItemRecord::quantity, "1|*|2", "1\"2", 9, 9},
        AwkwardValue{"ItemIdWithComma", &ItemRecord::itemId, "5,6", "5,6", 43, 36},
        AwkwardValue{"FoodParamsWithComma", &ItemRecord::foodParams, "mix:a,b;", "mix:a,b;", -1, 43},
        AwkwardValue{"CityWithQuote", &ItemRecord::city, "\"杭州\"", "\"杭州\"", 5, 5},
        AwkwardValue{"SubtitleOnlyQuotes", &ItemRecord::subtitle, "\"\"\"", "\"\"\"", -1, 48},
        AwkwardValue{"CidWithTab", &ItemRecord::cid, "1\t2", "1\t2", 1, 1},
        AwkwardValue{"ItemIdWithTab", &ItemRecord::itemId, "5\t6", "5\t6", 43, 36},
        AwkwardValue{"TitleWithTab", &ItemRecord::title, "红\t蓝", "红\t蓝", 0, 0},
        AwkwardValue{"DescriptionWithTabsAndLineBreaks", &ItemRecord::description, "a\t\r\nb", "a\t\r\nb", 24, 20}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PackageRowTest, MobileDescriptionQuotesAreTheSellersText) {
  // The pages are joined without separators: a quote in them is text of the
  // page, doubled once in the file.
  ItemRecord r = FullRecord();
  r.wirelessDesc = "<wapDesc><img>http://a/1.jpg</img><txt>说\"二\"</txt><img>http://a/3.jpg</img></wapDesc>";
  TempDir dir;
  ASSERT_TRUE(WritePackageFile(GatheredRow(r, PackageLayout::V5X), PackageLayout::V5X, dir / "p.csv").ok);
  const std::string bytes = test::ReadFileBytes(dir / "p.csv");
  // Looks at the raw bytes, since the reader undoes the doubling and could not show how it was
  // written. The commas at both ends of the search text make sure that it fills one whole cell.
  EXPECT_NE(
      bytes.find(",\"<wapDesc><img>http://a/1.jpg</img><txt>说\"\"二\"\"</txt><img>http://a/3.jpg</img></wapDesc>\","),
      std::string::npos)
      << bytes;
  const ParsedCsv csv = RoundTrip(GatheredRow(r, PackageLayout::V5X), PackageLayout::V5X);
  ASSERT_TRUE(csv.ok) << csv.error;
  EXPECT_EQ(csv.rows.at(3).at(47), r.wirelessDesc);
}

// Characters GBK lacks arrive carried as references: the UTF-16 layout
// writes them as themselves in every cell (the reader shows them in the
// carried form again: the file's bytes tell), the GBK layouts keep them as
// references in their HTML cells and leave them out of plain ones.
TEST(PackageRowTest, CharactersGbkLacksAreWrittenAsEachCellCanHoldThem) {
  // One value, with the text expected from the two GBK layouts and from the current one. As above,
  // a cell of -1 leaves a layout out of the check.
  struct Case {
    const char* name;
    std::string ItemRecord::*field;
    std::string value;
    std::string gbkLayouts;
    std::string current;
    int cell4;
    int cell5;
  };
  // In the first case the trade mark sign and the emoji vanish from a GBK title but stay in the
  // current layout. "&yen;" comes back as "&#165;" because the reader shows carried characters in
  // numeric form. "&#20013;" stands for a character GBK has, so it stays as typed everywhere. The
  // property value also loses its last "," in the current layout, as that layout's entry lists do.
  const Case cases[] = {
      {"title", &ItemRecord::title, "T恤&#8482;&#128512;", "T恤", "T恤&#8482;&#128512;", 0, 0},
      {"yen sign of a title", &ItemRecord::title, "&yen;99", "99", "&#165;99", 0, 0},
      {"description", &ItemRecord::description, "<p>&#8482;</p>", "<p>&#8482;</p>", "<p>&#8482;</p>", 24, 20},
      {"mobile description", &ItemRecord::wirelessDesc, "<wapDesc><txt>&#128512;</txt></wapDesc>",
       "<wapDesc><txt>&#128512;</txt></wapDesc>", "<wapDesc><txt>&#128512;</txt></wapDesc>", -1, 47},
      {"property value", &ItemRecord::inputValues, "牌&#8482;,", "牌,", "牌&#8482;", 39, 32},
      {"alias", &ItemRecord::propAlias, "1627207:28320:白&#128512;;", "1627207:28320:白;", "1627207:28320:白&#128512;;",
       -1, 34},
      {"subtitle", &ItemRecord::subtitle, "好&#8482;", "好", "好&#8482;", -1, 48},
      {"a reference to a GBK character is text", &ItemRecord::title, "&#20013;", "&#20013;", "&#20013;", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ItemRecord r = FullRecord();
    r.*(c.field) = c.value;
    for (PackageLayout version : kLayouts) {
      const int cell = version == PackageLayout::V4X   ? c.cell4
                       : version == PackageLayout::V5X ? c.cell5
                                                       : CurrentCell(c.cell5);
      if (cell < 0) continue;
      const ParsedCsv csv = RoundTrip(GatheredRow(r, version), version);
      ASSERT_TRUE(csv.ok) << csv.error;
      const std::size_t header = HeaderLines(version);
      ASSERT_EQ(csv.rows.size(), header + 1);
      EXPECT_EQ(csv.rows[header].at(cell), version == PackageLayout::Current ? c.current : c.gbkLayouts)
          << "version " << static_cast<int>(version);
      if (version != PackageLayout::Current) continue;
      // The UTF-16 file holds each carried character itself, no reference to it.
      const std::string bytes = PackageFileText(GatheredRow(r, version), version);
      // For 8482 the file must contain the single unit of U+2122 and must not contain the seven
      // units that spell "&#8482;". The reader shows both in the same form, so only the bytes can
      // tell them apart.
      for (const char32_t ch : CarriedCharacters(c.value)) {
        EXPECT_NE(bytes.find(GbkToUtf16LeResolved("&#" + std::to_string(ch) + ";")), std::string::npos);
        EXPECT_EQ(bytes.find(GbkToUtf16Le("&#" + std::to_string(ch) + ";")), std::string::npos);
      }
    }
  }
  // 8482 is 0x2122 and stands in both the title and the alias, yet it is listed once. 9731 is
  // 0x2603 and comes from the alias alone. The description's 128512 must not appear.
  ItemRecord r = FullRecord();
  r.title = "A&#8482;";
  r.description = "&#128512;";
  r.propAlias = "1:2:&#8482;&#9731;;";
  // The description keeps its references: only plain cells lose characters.
  EXPECT_EQ(PlainCellCarriedCharacters(r), (std::vector<char32_t>{0x2122, 0x2603}));
}

// The end-of-run cleaning puts a new description into a gathered row: the
// cell keeps its safeguards whatever the cleaned text ends in.
TEST(PackageRowTest, ReplacedDescriptionKeepsTheRowWhole) {
  // These cover an empty text, one far longer than the old description, endings that could join
  // with the closing marker, a whole marker, a quote, and a lone lead byte.
  const std::string replacements[] = {"", "短", "x|*", "x|", "|*|", "a\"b", "尾\xB0", std::string(5000, 'z')};
  for (PackageLayout layout : kLayouts) {
    for (const std::string& replacement : replacements) {
      std::optional<PackageRow> row = AssemblePackageRow(FullRecord(), layout, kMallHost);
      ASSERT_TRUE(row.has_value());
      // Replacing twice matters: the second call depends on the position and length that the first
      // one left in the row. The first text ends in half a marker, so whatever guards that ending
      // has to be replaced along with it; leftovers would show up in the cell.
      ReplaceRowDescription(*row, "first|*");
      ReplaceRowDescription(*row, replacement);
      const ParsedCsv csv = RoundTrip(row->text + GatheredRow(FullRecord(), layout), layout);
      ASSERT_TRUE(csv.ok) << csv.error;
      const std::size_t header = HeaderLines(layout);
      ASSERT_EQ(csv.rows.size(), header + 2);
      EXPECT_EQ(csv.rows[header].size(), PackageCellCount(layout)) << replacement;
      EXPECT_EQ(csv.rows[header + 1].size(), PackageCellCount(layout)) << replacement;
      // The last cell equals that of the untouched row, so the columns behind the description have
      // not moved.
      EXPECT_EQ(csv.rows[header].back(), csv.rows[header + 1].back());
      const std::size_t cell = layout == PackageLayout::V4X ? 24 : 20;
      // Two replacements do not come back as given: the marker reads as a quote, and the lead byte
      // without its trail byte is dropped.
      std::string expected = replacement == "|*|" ? "\"" : replacement;
      if (replacement == "尾\xB0") expected = "尾";
      EXPECT_EQ(csv.rows[header].at(cell), expected);
      // The recorded length must follow the new text, or a later replacement would cut at the
      // wrong place.
      EXPECT_EQ(RowDescription(*row).size(), row->descriptionLength);
    }
  }
}

TEST(PackageRowTest, CompositeCellsPassThroughUnchanged) {
  // The picture and SKU cells keep their own syntax, separators and all.
  const ItemRecord r = FullRecord();
  const ParsedCsv csv = RoundTrip(GatheredRow(r, PackageLayout::V5X), PackageLayout::V5X);
  ASSERT_TRUE(csv.ok) << csv.error;
  const auto& row = csv.rows.at(3);
  EXPECT_EQ(row.at(28), r.pictureList);
  EXPECT_EQ(row.at(30), r.skuProps);
  EXPECT_NE(row.at(28).find(":1:0:|;"), std::string::npos);
  // 5.X keeps both closing semicolons of the SKU list, where the current layout writes one.
  EXPECT_EQ(row.at(30).substr(row.at(30).size() - 2), ";;");
}

TEST(PackageFileTest, ReplacesAnExistingFileWhole) {
  TempDir dir;
  const auto path = dir / "pkg.csv";
  // The old file is longer than the new package, so writing over it without cutting it off would
  // leave x characters at the end.
  test::WriteFileBytes(path, std::string(10000, 'x'));
  const std::string rows = GatheredRow(FullRecord(), PackageLayout::V4X);
  ASSERT_TRUE(WritePackageFile(rows, PackageLayout::V4X, path).ok);
  EXPECT_EQ(test::ReadFileBytes(path), PackageFileText(rows, PackageLayout::V4X));
  // Only the package is left in the folder: no temporary file.
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1u);
}

TEST(PackageFileTest, MissingFolderIsReportedWithTheFileName) {
  TempDir dir;
  const auto path = dir / "no-such-folder" / "pkg.csv";
  const PackageWriteResult result =
      WritePackageFile(GatheredRow(FullRecord(), PackageLayout::V5X), PackageLayout::V5X, path);
  EXPECT_FALSE(result.ok);
  // The folder's name is looked for as well, so the message has to carry the path and not just the
  // last part of it.
  EXPECT_NE(result.error.find("no-such-folder/pkg.csv"), std::string::npos) << result.error;
  EXPECT_FALSE(std::filesystem::exists(path));
}

// Markers are taken from left to right, one whole character at a time, and do not overlap. In the
// second text three markers are used up at offsets 0, 3 and 6, which leaves "*|", too short for a
// fourth. Matching bytes instead would turn the end of the two-byte character and the "*|" after
// it into a quote.
TEST(PackageFileTest, MarkersBecomeQuotesOnlyAtCharacterBoundaries) {
  // B0 7C is one character whose trail byte is "|": it never starts a marker.
  EXPECT_EQ(PackageFileText("皘*|,|*|x|*|\r\n", PackageLayout::V4X),
            PackageHeader(PackageLayout::V4X) + "皘*|,\"x\"\r\n");
  EXPECT_EQ(PackageFileText("|*||*||*|*|\r\n", PackageLayout::V5X), PackageHeader(PackageLayout::V5X) + "\"\"\"*|\r\n");
}

// SIGKILL at ten points of the CSV write (where the growing file reaches a
// random size), with and without an earlier package under the name: the
// name holds the earlier package whole or nothing, no temporary file stays,
// and the next write gives the whole new package.
TEST(PackageFileTest, WriteKilledAnywhereLeavesNoHalfPackage) {
  TempDir dir;
  const auto path = dir / "pkg.csv";
  std::string rows;
  while (rows.size() < 512 * 1024) rows += GatheredRow(FullRecord(), PackageLayout::V5X);
  const std::string whole = PackageFileText(rows, PackageLayout::V5X);
  const std::string earlier = PackageFileText(GatheredRow(FullRecord(), PackageLayout::V4X), PackageLayout::V4X);
  // A fixed seed, so a failing trial can be run again with the same cut.
  std::mt19937 random(99);
  // The range stops one short of the full size: with a limit at or above it the child would finish
  // its write and exit normally.
  std::uniform_int_distribution<long> cut(1, static_cast<long>(whole.size()) - 1);
  for (int trial = 0; trial < 10; ++trial) {
    const bool hadPackage = trial % 2 == 0;
    if (hadPackage) test::WriteFileBytes(path, earlier);
    const long at = cut(random);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::signal(SIGXFSZ, [](int) { ::raise(SIGKILL); });
      // The system raises SIGXFSZ when a write would begin at or beyond this size. The handler
      // answers with SIGKILL, so nothing in the child can flush or clean up afterwards. The limit
      // applies to the child alone, and the parent's later writes are not affected.
      const rlimit limit{static_cast<rlim_t>(at), static_cast<rlim_t>(at)};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      // Returning from this call means that the kill did not happen. The child then leaves through
      // _exit, which skips the destructors and the test runner it copied from the parent.
      WritePackageFile(rows, PackageLayout::V5X, path);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Makes sure that the trial tested something: a child that ended by itself would leave a
    // complete package, and the checks below would then say nothing about an interrupted write.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "trial " << trial << " was not killed";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      names.push_back(entry.path().filename().string());
    // The killed child had no chance to delete anything, so the unfinished file must not have had
    // a name in this folder at any kill point.
    EXPECT_EQ(names, hadPackage ? std::vector<std::string>{"pkg.csv"} : std::vector<std::string>{})
        << "trial " << trial;
    if (hadPackage) {
      EXPECT_EQ(test::ReadFileBytes(path), earlier) << "trial " << trial;
    }
    ASSERT_TRUE(WritePackageFile(rows, PackageLayout::V5X, path).ok);
    EXPECT_EQ(test::ReadFileBytes(path), whole);
    // Clears the name so that the following odd trial starts with an empty folder; even trials put
    // the earlier package there themselves.
    std::filesystem::remove(path);
  }
}

// A package that cannot be written says which file and the system's reason.
TEST(PackageWrite, AFailedWriteNamesTheFileAndTheSystemsReason) {
  TempDir dir;
  const auto path = dir / "missing" / "p.csv";
  // Even without rows there is a header to write, so the absent folder is still noticed.
  const PackageWriteResult written = WritePackageFile("", PackageLayout::V5X, path);
  EXPECT_FALSE(written.ok);
  // The whole message is compared. The reason is taken from the system's own text for ENOENT and
  // converted to GBK like the path, so the test does not depend on how the C library words it.
  EXPECT_EQ(written.error,
            "数据包写入失败：" + PathToGbk(path) + "（" + Utf8ToGbk(std::generic_category().message(ENOENT)) + "）");
}

}  // namespace
}  // namespace jhc
