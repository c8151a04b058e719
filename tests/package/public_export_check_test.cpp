// A file as the current Taobao Assistant exports it, rebuilt from the facts
// recorded about a public export (its header lines byte for byte, its
// quoting, its cell forms): the reader takes it and the check raises no
// alarm over it.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "package/package_check.hpp"
#include "package/package_reader.hpp"
#include "support/temp_dir.hpp"
#include "text/codepage.hpp"
#include "text/fs_path.hpp"

namespace jhc {
namespace {

// The columns the export quotes in every row; every other one is bare.
const std::set<std::string> kQuoted = {
    "title",       "seller_cids",   "location_state", "location_city",   "auction_increment", "list_time",
    "description", "cateProps",     "modified",       "upload_fail_msg", "picture_status",    "picture",
    "video",       "skuProps",      "inputPids",      "inputValues",     "outer_id",          "propAlias",
    "foodparame",  "wireless_desc", "subtitle",       "cpv_memo",        "input_custom_cpv",  "qualification"};

// The export's own first three lines (UTF-8, real tabs).
std::vector<std::string> HeaderLines() {
  std::ifstream in(JHC_SOURCE_DIR "/tests/package/taobao_assistant_current_header.txt", std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::vector<std::string> Keys(const std::string& line) {
  std::vector<std::string> keys(1);
  for (char c : line) {
    if (c == '\t')
      keys.emplace_back();
    else
      keys.back() += c;
  }
  return keys;
}

using Row = std::map<std::string, std::string>;  // key -> value (GBK)

// The values every row of the export shares.
Row Common() {
  return {{"stuff_status", "1"},
          {"item_type", "1"},
          {"auction_increment", "0"},
          {"valid_thru", "7"},
          {"freight_payer", "2"},
          {"post_fee", "0"},
          {"ems_fee", "0"},
          {"express_fee", "0"},
          {"has_invoice", "0"},
          {"has_warranty", "0"},
          {"approve_status", "0"},
          {"has_showcase", "0"},
          {"list_time", "2018-05-20 21:03:11 "},
          {"postage_id", "0"},
          {"has_discount", "0"},
          {"modified", "2018-05-20 21:03:11 "},
          {"upload_fail_msg", "200"},
          {"auction_point", "0"},
          {"auto_fill", "0"},
          {"local_cid", "0"},
          {"navigation_type", "1"},
          {"syncStatus", "1"},
          {"is_lighting_consigment", "0"},
          {"is_xinpin", "0"},
          {"sub_stock_type", "1"},
          {"sell_promise", "0"},
          {"qualification", "%7B%7D"},
          {"add_qualification", "1"},
          {"location_state", "浙江"},
          {"location_city", "杭州"}};
}

std::string Quoted(const std::string& value) {
  std::string out = "\"";
  for (char c : value) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

std::string Line(const std::vector<std::string>& keys, const Row& row) {
  std::string line;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i > 0) line += '\t';
    const auto it = row.find(keys[i]);
    const std::string value = it == row.end() ? std::string() : it->second;
    line += kQuoted.count(keys[i]) ? Quoted(value) : value;
  }
  return line;
}

const std::string kLocal1 = "6f1c0a9e3b2d4c5e8f7a6b5c4d3e2f1a";
const std::string kLocal2 = "0a1b2c3d4e5f60718293a4b5c6d7e8f9";
const std::string kOnline = "9e8d7c6b5a4f3e2d1c0b9a8f7e6d5c4b";

std::vector<Row> ExportRows() {
  Row withSkus = Common();
  withSkus.insert({{"title", "2018夏季新款 韩版宽松棉麻连衣裙 森系文艺"},
                   {"cid", "50010850"},
                   {"price", "399"},
                   {"num", "30"},
                   {"description",
                    "<p><img src=\"https://img.alicdn.com/imgextra/i1/2203/TB2a.jpg\" "
                    "style=\"max-width:750px\"/></p><p>面料：棉麻</p>"},
                   {"cateProps", "20000:29534;1627207:28320;20509:28316;20509:28317;"},
                   {"picture_status", "1;1;"},
                   {"picture", kLocal1 + ":1:0:|;" + kLocal2 + ":1:1:|;"},
                   {"skuProps", "399:10::1627207:28320;20509:28316;399:20::1627207:28320;20509:28317;"},
                   {"inputPids", "20509"},
                   {"inputValues", "XXL"},
                   {"num_id", "569876543210"},
                   {"buyareatype", "0"},
                   {"global_stock_type", "-1"},
                   {"wireless_desc", "<wapDesc><img>https://img.alicdn.com/imgextra/i2/2203/TB2b.jpg</img></wapDesc>"},
                   {"sku_barcode", "9771671216014;9771671216014"},
                   {"newprepay", "1"},
                   {"cpv_memo", "1627207:28335:新增"},
                   {"input_custom_cpv", "20509:28318:XXL"}});
  Row online = Common();
  online.insert({{"title", "美国直邮 保温杯 500ml"},
                 {"cid", "50012345"},
                 {"price", "128.00"},
                 {"num", "5"},
                 {"description", "<p>保温12小时</p>"},
                 {"cateProps", "20000:3275069;"},
                 {"picture_status", "1;"},
                 {"picture", kOnline + ":1:0:|https://img.alicdn.com/bao/uploaded/i3/TB1c.jpg;"},
                 {"num_id", "571234567890"},
                 {"buyareatype", "1"},
                 {"global_stock_type", "1"},
                 {"global_stock_country", "美国"},
                 {"custom_design_flag", "1"},
                 {"newprepay", "0"}});
  Row sixSkus = Common();
  std::string skus;
  for (int i = 0; i < 6; ++i)
    skus += "59:" + std::to_string(i + 1) + ":A0" + std::to_string(i) + ":1627207:2832" + std::to_string(i) + ";";
  sixSkus.insert({{"title", "纯色短袖T恤 男女同款"},
                  {"cid", "50000436"},
                  {"price", "59"},
                  {"num", "21"},
                  {"description", "<p><img src=\"http://img.alicdn.com/imgextra/i4/TB3d.jpg\"></p>"},
                  {"cateProps",
                   "20000:3275069;1627207:28320;1627207:28321;1627207:28322;1627207:28323;1627207:28324;"
                   "1627207:28325;"},
                  {"picture_status", "1;"},
                  {"picture", kLocal1 + ":1:0:|;"},
                  {"skuProps", skus},
                  {"outer_id", "TX-2018"},
                  {"propAlias", "1627207:28320:森绿色;"},
                  {"num_id", "563456789012"},
                  {"buyareatype", "0"},
                  {"global_stock_type", "-1"},
                  {"sku_barcode", ";;;;;"},
                  {"input_custom_cpv", "1627207:383042754:森绿色"}});
  return {withSkus, online, sixSkus};
}

// The export as a file: UTF-16LE behind FF FE, with the line ends given.
std::string ExportBytes(const std::string& lineEnd) {
  const std::vector<std::string> header = HeaderLines();
  const std::vector<std::string> keys = Keys(Utf8ToGbk(header.at(1)));
  std::string text;
  for (const std::string& line : header) text += Utf8ToGbk(line) + lineEnd;
  for (const Row& row : ExportRows()) text += Line(keys, row) + lineEnd;
  return "\xFF\xFE" + GbkToUtf16Le(text);
}

TEST(PublicExportCheck, TheRebuiltExportReadsAndChecksClean) {
  // The stored copy has LF line ends; Taobao Assistant itself writes CR LF.
  for (const std::string lineEnd : {"\n", "\r\n"}) {
    test::TempDir dir;
    const auto csv = dir / "tb.csv";
    test::WriteFileBytes(csv, ExportBytes(lineEnd));
    std::filesystem::create_directories(dir / "tb");
    const std::string jpeg = std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10) + std::string(100, 'x');
    for (const std::string& name : {kLocal1, kLocal2}) test::WriteFileBytes(dir / "tb" / (name + ".tbi"), jpeg);

    const PackageRead read = ReadPackageFile(csv);
    ASSERT_TRUE(read.ok()) << GbkToUtf8(read.error);
    const PackageFile& file = *read.file;
    EXPECT_EQ(file.layout, PackageLayout::Current);
    ASSERT_EQ(file.columns.size(), 67u);
    EXPECT_EQ(file.columns[39].name, "用户名称");
    ASSERT_EQ(file.rows.size(), 3u);
    EXPECT_EQ(file.cell(file.rows[0], "description"),
              "<p><img src=\"https://img.alicdn.com/imgextra/i1/2203/TB2a.jpg\" style=\"max-width:750px\"/></p>"
              "<p>面料：棉麻</p>");
    EXPECT_EQ(file.cell(file.rows[0], "list_time"), "2018-05-20 21:03:11 ");
    EXPECT_EQ(file.cell(file.rows[1], "global_stock_country"), "美国");
    EXPECT_EQ(file.cell(file.rows[2], "sku_barcode"), ";;;;;");
    for (const PackageFileRow& row : file.rows) {
      EXPECT_EQ(row.cells.size(), 67u);
      EXPECT_FALSE(row.flaws.any());
    }

    const PackageCheck check = CheckPackageFile(csv, {});
    EXPECT_TRUE(check.clean());
    std::string lines;
    for (const PackageProblem& p : check.problems) lines += GbkToUtf8(p.text) + "\n";
    EXPECT_EQ(lines, "");
    EXPECT_EQ(PackageCheckSummary(check), "共 3 行，没有发现问题");

    // The same export with one of its local pictures gone: that and nothing else.
    std::filesystem::remove(dir / "tb" / (kLocal2 + ".tbi"));
    const PackageCheck gone = CheckPackageFile(csv, {});
    ASSERT_EQ(gone.problems.size(), 1u);
    EXPECT_EQ(gone.problems[0].text, "第4行 宝贝ID：569876543210 图片文件不存在：" + kLocal2 + ".tbi");
  }
}

}  // namespace
}  // namespace jhc
