// Every cell as Taobao Assistant reads it: the catalogue's items with the
// hard cases (references and characters GBK lacks in every kind of cell, a
// property the category does not know, mobile pages with JSON escapes,
// pictures in formats the picture space does not take, a long title),
// collected by real runs in each layout and read back with Python's csv.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "collect/picture_type.hpp"
#include "support/collect_catalogue_package.hpp"
#include "support/package_csv.hpp"
#include "support/temp_dir.hpp"
#include "text/carried_characters.hpp"
#include "text/codepage.hpp"
#include "text/fs_path.hpp"

namespace jhc {
namespace {

constexpr const char* kEveryCell = "520000000121";
constexpr const char* kLongTitle = "520000000122";

// The cells of the row of an item, by the 5.X keys (4.X rows by their
// names, translated for the few cells checked here).
std::map<std::string, std::string> RowOf(const test::ParsedCsv& csv, PackageLayout layout, const std::string& id) {
  static const std::map<std::string, std::string> kFourXNames = {{"宝贝名称", "title"},
                                                                 {"宝贝描述", "description"},
                                                                 {"宝贝属性", "cateProps"},
                                                                 {"新图片", "picture"},
                                                                 {"销售属性组合", "skuProps"},
                                                                 {"用户输入ID串", "inputPids"},
                                                                 {"用户输入名-值对", "inputValues"},
                                                                 {"数字ID", "num_id"}};
  const bool fourX = layout == PackageLayout::V4X;
  const std::vector<std::string>& header = csv.rows.at(fourX ? 0 : 1);
  for (std::size_t r = fourX ? 1 : 3; r < csv.rows.size(); ++r) {
    std::map<std::string, std::string> cells;
    for (std::size_t c = 0; c < header.size() && c < csv.rows[r].size(); ++c) {
      std::string key = header[c];
      if (fourX) {
        // 4.X names end in a space at the last column; only the known ones count.
        const auto it = kFourXNames.find(key);
        if (it == kFourXNames.end()) continue;
        key = it->second;
      }
      cells[key] = csv.rows[r][c];
    }
    if (cells["num_id"] == id) return cells;
  }
  return {};
}

std::size_t Count(const std::string& text, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

bool LogHas(const test::CataloguePackage& package, const std::string& line) {
  return package.log.find(line) != std::string::npos;
}

class PackageCellsMarket : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { s_market = new test::SampleMarket({"--stall-seconds", "0"}); }
  static void TearDownTestSuite() {
    delete s_market;
    s_market = nullptr;
  }
  static test::SampleMarket* s_market;
};
test::SampleMarket* PackageCellsMarket::s_market = nullptr;

TEST_F(PackageCellsMarket, EveryCellReadsAsTaobaoAssistantReadsIt) {
  // What each layout holds. The reader shows a character GBK lacks as the
  // reference the core carries it as (the UTF-16 file's bytes are checked
  // for the character itself) and the euro sign as the code page's 0x80.
  struct Cell {
    const char* key;
    bool inFourX;
    std::string gbkLayouts;  // 4.X and 5.X
    std::string current;
  };
  const Cell cells[] = {
      {"title", true, "女士'印花'T恤 & 宽松\"\x80\"", "女士'印花'T恤 & 宽松\"\x80\"&#8482;&#128512;"},
      {"subtitle", false, "欧元\x80价", "欧元\x80价&#8482;&#128512;"},
      // 产地 is no property of the category: no pair, no input entry.
      {"cateProps", true, "20000:573570674;20021:28397;1627207:28341;1627207:28320;",
       "20000:573570674;20021:28397;1627207:28341;1627207:28320;"},
      {"inputPids", true, "20000,", "20000"},
      {"inputValues", true, "锦绣\x80坊,", "锦绣\x80坊&#8482;&#128512;"},
      {"foodparame", false,
       "contact:;design_code:;factory:;factory_site:;food_additive:;mix:;period:;plan_storage:;prd_license_no:;"
       "product_date_end:100-01-01;product_date_start:100-01-01;stock_date_end:100-01-09;stock_date_start:100-01-02;"
       "supplier:;",
       ""},
  };
  const struct {
    PackageLayout layout;
    test::PackageForm form;
  } layouts[] = {{PackageLayout::V4X, test::PackageForm::GbkComma},
                 {PackageLayout::V5X, test::PackageForm::GbkComma},
                 {PackageLayout::Current, test::PackageForm::Utf16Tab}};
  for (const auto& l : layouts) {
    SCOPED_TRACE(static_cast<int>(l.layout));
    const bool current = l.layout == PackageLayout::Current;
    const bool fourX = l.layout == PackageLayout::V4X;
    test::TempDir dir;
    const test::CataloguePackage package = test::CollectCataloguePackage(*s_market, l.layout, dir.path());
    const test::ParsedCsv csv = test::ReadPackageWithPython(package.csv, l.form);
    ASSERT_TRUE(csv.ok) << csv.error;
    if (current) {
      const std::string bytes = test::ReadFileBytes(package.csv);
      for (const char* carried : {"&#8482;", "&#128512;"}) {
        EXPECT_NE(bytes.find(GbkToUtf16LeResolved(carried)), std::string::npos) << carried;
        EXPECT_EQ(bytes.find(GbkToUtf16Le(carried)), std::string::npos) << carried;
      }
    }
    std::map<std::string, std::string> row = RowOf(csv, l.layout, kEveryCell);
    ASSERT_FALSE(row.empty()) << GbkToUtf8(package.log);
    for (const Cell& c : cells) {
      if (fourX && !c.inFourX) continue;
      EXPECT_EQ(row[c.key], current ? c.current : c.gbkLayouts) << c.key;
    }

    // The description keeps its references in the GBK layouts, the UTF-16
    // layout holds the characters; its pictures are JPEG copies.
    const std::string& description = row["description"];
    EXPECT_NE(description.find(current ? "<p>欧元\x80 商标&#8482; &#8482; 表情&#128512;</p>"
                                       : "<p>欧元\x80 商标&#8482; &#8482; 表情&#128512;</p>"),
              std::string::npos)
        << description;
    EXPECT_EQ(Count(description, ".jpg\"\""), 0u) << "quotes stay single once read";
    EXPECT_EQ(Count(description, ".jpg\""), 3u) << description;
    for (const char* other : {".webp", ".tif", ".bmp", "?"}) EXPECT_EQ(description.find(other), std::string::npos);

    // The SKU list: 5.X's extra closing ";" only where the Part has it.
    const std::string& skus = row["skuProps"];
    EXPECT_EQ(skus.ends_with(";;"), !current) << skus;
    if (current) {
      EXPECT_EQ(row["sku_barcode"], ";");
    }

    // Mobile pages as JSON reads them, joined without separators.
    if (!fourX) {
      const std::string& wireless = row["wireless_desc"];
      const std::string pages = current
                                    ? "<txt>表情&#128512;,逗号\x80,商标&#8482;</txt><txt>引号\"和反斜杠\\结束</txt>"
                                    : "<txt>表情&#128512;,逗号\x80,商标&#8482;</txt><txt>引号\"和反斜杠\\结束</txt>";
      EXPECT_TRUE(wireless.starts_with("<wapDesc><img>")) << wireless;
      EXPECT_TRUE(wireless.ends_with(".jpg</img>" + pages + "</wapDesc>")) << wireless;
    }

    // Three main pictures and two swatches, every one kept, as JPEG files.
    const std::string& pictures = row["picture"];
    EXPECT_EQ(Count(pictures, "|;"), 5u) << pictures;
    for (std::size_t at = 0; at + 32 <= pictures.size(); at = pictures.find("|;", at) + 2) {
      const std::string bytes = test::ReadFileBytes(package.picFolder / (pictures.substr(at, 32) + ".tbi"));
      EXPECT_EQ(PictureType(bytes), "jpg") << pictures.substr(at, 32);
    }

    EXPECT_TRUE(LogHas(package, "  宝贝ID：520000000121 类目属性未找到：产地:火星\r\n"));
    EXPECT_TRUE(LogHas(package, "  宝贝ID：520000000121 信息不全：类目属性\r\n"));
    EXPECT_EQ(LogHas(package,
                     "  宝贝ID：520000000121 以下字符GBK中没有，已从标题等文字单元格略去（描述中保留）：U+2122 "
                     "U+1F600\r\n"),
              !current);

    // The long title is written whole (the seller did not ask for the cut)
    // and named.
    const std::map<std::string, std::string> longRow = RowOf(csv, l.layout, kLongTitle);
    EXPECT_EQ(longRow.at("title").size(), 96u);
    EXPECT_TRUE(LogHas(package, "  宝贝ID：520000000122 标题超过60字节（96 字节）\r\n"));
    EXPECT_FALSE(LogHas(package, "  宝贝ID：520000000121 标题超过60字节"));
  }
}

}  // namespace
}  // namespace jhc
