#include "collect/collect_item.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>
#include <functional>

#include "collect/item_pictures.hpp"
#include "collect/package_cleaning.hpp"
#include "package/package_row.hpp"
#include "support/collect_fake_network.hpp"
#include "support/collect_test_hosts.hpp"
#include "support/package_csv.hpp"
#include "support/temp_dir.hpp"
#include "support/text_fixed_clock.hpp"
#include "text/fs_path.hpp"

namespace jhc {
namespace {

using test::FakeCollectNetwork;
using test::kTestJpeg;
using test::Utf8;
using Via = FakeCollectNetwork::Via;

// A literal's bytes, zero bytes included.
template <std::size_t N>
std::string Bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}

std::string WithTitle(const std::string& head, const std::string& title, const std::string& tail) {
  std::string answer = head;
  answer.resize(5000, ' ');
  return answer + "\"title\":\"" + title + "\"" + tail;
}

const std::string kMallAnswer = WithTitle(
    "<title>天猫Tmall</title><p> 真丝 顺丰 </p>?cat=item%5f50010850&x "
    "<input name=\"region\" value=\"浙江杭州\">\"reservePrice\":\"399.00\",\"quantity\":88,"
    "\"descUrl\":\"//desc.test/d.js\""
    "<a href=\"#\"><img src=\"//img.test/m1.jpg_60x60q90.jpg\">"
    "<li data-value=\"1627207:28320\" title=\"白色\">\r\n"
    "<a href=\"#\" style=\"background:url(//img.test/s1.jpg_30x30.jpg) center no-repeat;\">",
    "真丝连衣裙 &lt;新款&gt;",
    "\";1627207:28320;\":{\"oversold\":false,\"price\":\"399.00\",\"priceCent\":39900,\"skuId\":1,\"stock\":30}");

const std::string kDefinitions = Utf8(
    u8R"({"cid":50010850,"props":[],"values":[{"name_alias":"白色","pid":1627207,"prop_name":"颜色分类",)"
    u8R"("sort_order":0,"status":"normal","vid":28320}]})");

struct ItemFixture : ::testing::Test {
  FakeCollectNetwork network;
  std::vector<std::string> log;
  CollectEnvironment env{network, [this](std::string_view m) { log.emplace_back(m); }, [] { return true; }, clock};
  FixedClock clock{{2015, 8, 13, 9, 5, 7, 0}};
  test::TempDir dir;
  CategoryPropsCache cache{dir.path() / "options"};
  LiveOptions live;
  AppliedSettings applied{PictureMode::All, PictureFailureMode::RetryThenRemove, PackageLayout::V5X};
  CollectItemSetup setup;
  ServiceCredential credential{"key00012", SecretText("sec")};
  ItemJob job;

  void SetUp() override {
    setup.endpoints = test::TestHosts();
    setup.picFolder = PathToGbk(dir.path() / "csv1");
    setup.categoryCache = &cache;
    setup.applied = [this] { return applied; };
    setup.live = [this] { return live; };
    job.position = {3, 4, 9};
    job.credential = &credential;
    // The run creates the picture folder before its workers start.
    std::filesystem::create_directories(dir.path() / "csv1");
  }

  // The open-platform back end is chosen by the key; answer whatever it asks.
  void answerItem(const std::string& id, const std::string& answer) {
    job.itemId = id;
    network.onRequest([this, answer](const FakeCollectNetwork::Request& r) {
      if (r.address.rfind("http://open.test/router/rest?", 0) == 0) network.answer(r.address, answer);
    });
  }
};

TEST_F(ItemFixture, MallItemFillsEveryField) {
  answerItem("530000000201", kMallAnswer);
  network.answer("http://detail.test/cache/wdetail/5.0/?id=530000000201",
                 Utf8(u8R"({"props":[{"name":"颜色分类","value":"白色"},{"name":"货号","value":"A1"}],"descInfo":1})"));
  network.answer("http://props.test/apitools/ajax_props.do?act=props&cid=50010850", kDefinitions);
  network.answer("http://desc.test/d.js", "var desc='<p>正文</p>';");
  network.answer("http://img.test/m1.jpg", kTestJpeg);
  network.answer("http://img.test/s1.jpg", kTestJpeg);
  ItemRecord record;
  CollectItemRecord(job, setup, env, record);

  EXPECT_TRUE(record.isMall);
  EXPECT_EQ(record.title, "真丝连衣裙 <新款>");
  EXPECT_EQ(record.cid, "50010850");
  EXPECT_EQ(record.detailProps, "颜色分类:白色;货号:A1;");
  // 货号 is no property of the category: it gets no pair.
  EXPECT_EQ(record.cateProps, "1627207:28320;");
  EXPECT_EQ(record.inputValues, "");
  EXPECT_EQ(record.inputPids, "");
  EXPECT_TRUE(env.missing().has(MissingPart::CategoryProperties));
  EXPECT_NE(std::find(log.begin(), log.end(), "  宝贝ID：530000000201 类目属性未找到：货号:A1\r\n"), log.end());
  EXPECT_EQ(record.skuProps, "399.00:30::1627207:28320;;");
  EXPECT_EQ(record.province, "浙江");
  EXPECT_EQ(record.city, "杭州");
  EXPECT_EQ(record.price, "399.00");
  EXPECT_EQ(record.quantity, "88");
  EXPECT_EQ(record.subtitle, "真丝 顺丰");
  EXPECT_EQ(record.description, "<p>正文</p>");
  EXPECT_EQ(record.wirelessDesc, "<wapDesc></wapDesc>");
  EXPECT_NE(record.foodParams.find("product_date_start:100-01-01"), std::string::npos);
  ASSERT_EQ(record.pictureList.size(), std::size_t{2} * 32 + std::string(":1:0:|;:2:0:1627207:28320|;").size());
  EXPECT_EQ(record.pictureList.substr(32, 7), ":1:0:|;");
  EXPECT_EQ(record.pictureList.substr(32 + 7 + 32), ":2:0:1627207:28320|;");
  EXPECT_EQ(test::ReadFileBytes(dir.path() / "csv1" / (record.pictureList.substr(0, 32) + ".tbi")), kTestJpeg);
  // The category answer went into the cache as it came.
  EXPECT_EQ(test::ReadFileBytes(dir.path() / "options" / "50010850.txt"), kDefinitions);

  const std::vector<std::string> expectedOrder = {
      "线程：3  开始获取 第：4/9 个宝贝   基本信息！\r\n",  "线程：3  获取成功 第：4/9 个宝贝   基本信息！\r\n",
      "线程：3  开始获取 第：4/9  个宝贝   描述信息！\r\n", "线程：3  成功获取 第：4/9  个宝贝   描述信息！\r\n",
      "  开始下载 第：4/9  个宝贝   宝贝主图数据！\r\n",    "  下载完毕 第：4/9  个宝贝   销售属性图片数据！\r\n"};
  std::size_t at = 0;
  for (const std::string& line : log)
    if (at < expectedOrder.size() && line == expectedOrder[at]) ++at;
  EXPECT_EQ(at, expectedOrder.size());
}

// A garbage answer is never kept, and a garbage file left by an earlier run
// is asked for again and replaced, so the properties map once more.
TEST_F(ItemFixture, PoisonedCategoryCacheIsNeitherWrittenNorUsed) {
  const std::string props = "http://props.test/apitools/ajax_props.do?act=props&cid=50010850";
  const std::string garbage = "\x8b\x1f\xe4garbage{\"name_alias\":";
  const auto file = dir.path() / "options" / "50010850.txt";
  answerItem("530000000201", kMallAnswer);
  network.answer("http://detail.test/cache/wdetail/5.0/?id=530000000201",
                 Utf8(u8R"({"props":[{"name":"颜色分类","value":"白色"}],"descInfo":1})"));

  network.answer(props, garbage);
  ItemRecord first;
  CollectItemRecord(job, setup, env, first);
  EXPECT_FALSE(std::filesystem::exists(file));

  std::filesystem::create_directories(file.parent_path());
  test::WriteFileBytes(file, garbage);
  network.answer(props, kDefinitions);
  ItemRecord second;
  CollectItemRecord(job, setup, env, second);
  EXPECT_EQ(network.count(props), 2);
  EXPECT_EQ(second.cateProps, "1627207:28320;");
  EXPECT_EQ(test::ReadFileBytes(file), kDefinitions);
}

TEST_F(ItemFixture, CachedCategoryIsNotAskedAgain) {
  ASSERT_TRUE(cache.write("50010850", kDefinitions));
  answerItem("530000000201", kMallAnswer);
  network.answer("http://detail.test/cache/wdetail/5.0/?id=530000000201",
                 Utf8(u8R"({"props":[{"name":"颜色分类","value":"白色"}],"descInfo":1})"));
  ItemRecord record;
  CollectItemRecord(job, setup, env, record);
  EXPECT_EQ(network.count("http://props.test/apitools/ajax_props.do?act=props&cid=50010850"), 0);
  EXPECT_EQ(record.cateProps.substr(0, 14), "1627207:28320;");
}

TEST_F(ItemFixture, SaleOptionsAndLayoutAreReadLive) {
  live.removeSaleProps = true;
  live.removeSalePropAliases = true;
  live.layout4xChecked = true;
  applied.packageVersion = PackageLayout::V4X;
  answerItem("530000000201", kMallAnswer);
  network.answer("http://img.test/m1.jpg", kTestJpeg);
  network.answer("http://img.test/s1.jpg", kTestJpeg);
  ItemRecord record;
  CollectItemRecord(job, setup, env, record);
  EXPECT_EQ(record.skuProps, "");
  EXPECT_EQ(record.propAlias, "");
  EXPECT_EQ(record.pictureList.substr(32, 7), ":0:0:|;");
  EXPECT_EQ(record.pictureList.substr(32 + 7 + 32, 5), ":1:0:");
}

TEST_F(ItemFixture, OrdinaryItemAsksTheStockService) {
  std::string sku =
      "\";1627207:28326;\":\r\n {\r\n \"skuId\" : \"1\",\r\n \"oversold\":\r\n     \"false\"\r\n ,\r\n"
      "     \"price\" : \"59.00\",\r\n     \"stock\" :\r\n       \"1\"\r\n       }";
  answerItem("42", WithTitle("price:59.00, b=\"//stock.test/sib.htm?itemId=42\" <p class=\"subtitle\">好</p>",
                             "普通宝贝", sku));
  network.answerVia(Via::Page, "https://stock.test/sib.htm?itemId=42",
                    "{\"sendCity\":\"黑龙江哈尔滨\",\"stock\":        \"12\",\"a\":{\"stock\": \"5\"}}");
  const std::optional<GatheredRow> row = CollectItem(job, setup, env).row;
  ASSERT_TRUE(row.has_value());
  bool asked = false;
  for (const auto& r : network.requests())
    if (r.address == "https://stock.test/sib.htm?itemId=42") {
      asked = true;
      EXPECT_EQ(r.via, Via::Page);
      EXPECT_NE(r.extraHeaders.find("Referer: https://item.test/item.htm?id=42\r\n"), std::string::npos);
      EXPECT_NE(r.extraHeaders.find("Host: stock.test\r\n"), std::string::npos);
    }
  EXPECT_TRUE(asked);
  EXPECT_NE(row->text.find("|*|黑龙江|*|,|*|哈尔滨|*|,1,59.00,0,12,"), std::string::npos) << row->text;
  EXPECT_NE(row->text.find("|*|59.00:5::1627207:28326;;|*|"), std::string::npos) << row->text;
  ASSERT_NE(row->descriptionOffset, std::string::npos);
  // The mobile description service is asked for the ordinary item's description.
  EXPECT_EQ(network.count("http://detail.test/cache/wdesc/5.0?id=42"), 1);
}

TEST_F(ItemFixture, ItemWithoutTitleGivesNoRowButStillRunsItsSteps) {
  answerItem("43", "short answer <img data-src=\"//img.test/a.jpg_50x50.jpg\">");
  network.answer("http://img.test/a.jpg", kTestJpeg);
  const CollectedItem item = CollectItem(job, setup, env);
  EXPECT_FALSE(item.row.has_value());
  EXPECT_EQ(item.failedStep, FailedStep::Title);
  EXPECT_EQ(network.count("http://img.test/a.jpg"), 1);
}

TEST_F(ItemFixture, NonNumericCategoryIsNeitherFetchedNorCached) {
  answerItem("44", WithTitle("item%5f../../x&", "t", ""));
  ItemRecord record;
  CollectItemRecord(job, setup, env, record);
  EXPECT_EQ(record.cid, "../../x");
  for (const auto& r : network.requests()) EXPECT_EQ(r.address.find("ajax_props"), std::string::npos) << r.address;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "options"));
}

TEST_F(ItemFixture, StopDuringTheItemAbandonsIt) {
  // Stopped after the category step: one after another, the item data, the
  // mobile detail and the category went out; sent ahead (behind a check
  // point of their own), also the description, the mobile description and
  // the main pictures the answer names.
  const std::size_t mainPictures = ItemPictureRequests(kMallAnswer, true).size();
  ASSERT_GE(mainPictures, 1u);
  const struct {
    RequestOverlap overlap;
    int allowed;
    std::size_t requests;
  } cases[] = {{RequestOverlap::Sequential, 3, 3u}, {RequestOverlap::Overlapped, 4, 5u + mainPictures}};
  for (const auto& c : cases) {
    test::FakeCollectNetwork net;
    net.onRequest([&net](const FakeCollectNetwork::Request& r) {
      if (r.address.rfind("http://open.test/router/rest?", 0) == 0) net.answer(r.address, kMallAnswer);
    });
    int allowed = c.allowed;
    CollectEnvironment stopping{net, [](std::string_view) {}, [&] { return allowed-- > 0; }, clock};
    setup.requestOverlap = c.overlap;
    setup.pictureOverlap = c.overlap;
    job.itemId = "530000000201";
    const CollectedItem item = CollectItem(job, setup, stopping);
    EXPECT_FALSE(item.row.has_value());
    EXPECT_EQ(item.failedStep, FailedStep::Stopped);
    EXPECT_EQ(net.requests().size(), c.requests);
  }
}

TEST_F(ItemFixture, GatheredRowKnowsItsDescriptionCell) {
  ItemRecord record;
  record.itemId = "1";
  record.title = "t";
  record.description = "<b>d</b>";
  for (PackageLayout layout : {PackageLayout::V4X, PackageLayout::V5X}) {
    const std::optional<GatheredRow> row = AssemblePackageRow(record, layout, "mall.test");
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(RowDescription(*row), "<b>d</b>");
  }
  record.title.clear();
  EXPECT_FALSE(AssemblePackageRow(record, PackageLayout::V5X, "mall.test").has_value());
}

// Whatever an ordinary item's description source holds, the item gives one
// whole row through the path a run takes: pipeline, cleaning, file, and an
// independent strict reader.
TEST_F(ItemFixture, AwkwardDescriptionsKeepEveryRowWhole) {
  struct Case {
    const char* name;
    std::string source;    // between "tfsContent : '" and "',"
    std::string expected;  // the description cell as read back
  };
  const Case cases[] = {
      {"marker", "a|*|b", "a\"b"},
      {"ends in half a marker", "x|*", "x|*"},
      {"ends in a lone lead byte", "好\xB0", "好"},
      {"quotes", "<p class=\"c\">5\"</p>", "<p class=\"c\">5\"</p>"},
      {"control bytes",
       Bytes("a\0b\x01"
             "c\td\r\ne"),
       "abc\td\r\ne"},
      {"link over a row end", "<a href=\"http://x>t</a>", "<a href=\"http://x>t</a>"},
  };
  for (PackageLayout layout : {PackageLayout::V4X, PackageLayout::V5X}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (layout == PackageLayout::V4X ? " 4.X" : " 5.X"));
      applied.packageVersion = layout;
      std::vector<GatheredRow> rows;
      for (const std::string id : {"61", "62"}) {
        FakeCollectNetwork net;
        CollectEnvironment e{net, [](std::string_view) {}, [] { return true; }, clock};
        net.onRequest([&net, id](const FakeCollectNetwork::Request& r) {
          if (r.address.rfind("http://open.test/router/rest?", 0) == 0)
            net.answer(r.address, WithTitle("", "标题" + id, ""));
        });
        net.answer("http://detail.test/cache/wdesc/5.0?id=" + id,
                   "tfsContent : '" + (id == "61" ? c.source : std::string("<a href=\"http://y\">二</a>")) + "',");
        job.itemId = id;
        CollectedItem item = CollectItem(job, setup, e);
        ASSERT_TRUE(item.row.has_value());
        rows.push_back(std::move(*item.row));
      }
      ReplaceLinks(rows, "http://shop");
      const auto path = dir.path() / "p.csv";
      ASSERT_TRUE(WritePackageFile(JoinRows(rows), layout, path).ok);
      const test::ParsedCsv csv = test::ReadPackageWithPython(path);
      ASSERT_TRUE(csv.ok) << csv.error;
      const std::size_t header = layout == PackageLayout::V4X ? 1 : 3;
      ASSERT_EQ(csv.rows.size(), header + 2);
      const std::size_t cell = layout == PackageLayout::V4X ? 24 : 20;
      for (std::size_t r = header; r < csv.rows.size(); ++r) ASSERT_EQ(csv.rows[r].size(), PackageCellCount(layout));
      EXPECT_EQ(csv.rows[header][0], "标题61");
      EXPECT_EQ(csv.rows[header][cell], c.expected);
      EXPECT_EQ(csv.rows[header + 1][0], "标题62");
      EXPECT_EQ(csv.rows[header + 1][cell], "<a href=\"http://shop\">二</a>");
    }
  }
}

TEST_F(ItemFixture, ControlBytesOfTheAnswerReachNoCellFileOrLogLine) {
  const std::string answer =
      WithTitle(Bytes("<img data-src=\"//img.test/a\0b.jpg_50x50.jpg\">"), Bytes("标\0题\x07"), Bytes("\0"));
  answerItem("63", answer);
  network.answer("http://img.test/ab.jpg", kTestJpeg);
  network.answer("http://detail.test/cache/wdesc/5.0?id=63", Bytes("tfsContent : '<b>\0x\x1b</b>',"));
  const CollectedItem item = CollectItem(job, setup, env);
  ASSERT_TRUE(item.row.has_value());
  for (char c : item.row->text) {
    const auto b = static_cast<unsigned char>(c);
    EXPECT_TRUE(b >= 0x20 || c == '\r' || c == '\n') << "byte " << int(b);
  }
  EXPECT_NE(item.row->text.find("|*|标题|*|"), std::string::npos) << item.row->text;
  EXPECT_NE(item.row->text.find("<b>x</b>"), std::string::npos) << item.row->text;
  // The picture address is whole, not cut at the zero byte.
  EXPECT_EQ(network.count("http://img.test/ab.jpg"), 1);
  for (const std::string& line : log)
    for (char c : line) EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\r' || c == '\n') << line;
}

}  // namespace
}  // namespace jhc

namespace jhc {
namespace {

// An ordinary item with every part: stock, properties, a description with
// one picture, a mobile description with one, two main pictures.
struct WholeItem : ItemFixture {
  static constexpr const char* kStock = "https://stock.test/sib.htm?itemId=42";
  static constexpr const char* kDetail = "http://detail.test/cache/wdetail/5.0/?id=42";
  static constexpr const char* kProps = "http://props.test/apitools/ajax_props.do?act=props&cid=50010850";
  static constexpr const char* kDescription = "http://detail.test/cache/wdesc/5.0?id=42";
  static constexpr const char* kWireless =
      "http://cdn.test/cache/mtop.wdetail.getItemDescx/4.1/?data=%7B%22item_num_id%22%3A%2242%22%7D";

  // Every answer of the whole item on the given network.
  void answerAll(FakeCollectNetwork& n) {
    job.itemId = "42";
    const std::string answer = WithTitle(
        "price:59.00, b=\"//stock.test/sib.htm?itemId=42\" ?cat=item%5f50010850&x "
        "<img data-src=\"//img.test/a.jpg_50x50.jpg\"><img data-src=\"//img.test/b.jpg_50x50.jpg\">",
        "普通宝贝", "");
    n.onRequest([&n, answer](const FakeCollectNetwork::Request& r) {
      if (r.address.rfind("http://open.test/router/rest?", 0) == 0) n.answer(r.address, answer);
    });
    n.answerVia(Via::Page, kStock, "{\"sendCity\":\"浙江杭州\",\"stock\":        \"12\"}");
    n.answer(kDetail, Utf8(u8R"({"props":[{"name":"颜色分类","value":"白色"}],"descInfo":1})"));
    n.answer(kProps, kDefinitions);
    n.answer(kDescription, "var desc = {\r\n  tfsContent : '<p><img src=\"http://img.test/d1.jpg\"></p>',\r\n};");
    n.answer(kWireless, Utf8(u8R"({"data":{"pages":["<img>//img.test/w1.jpg</img>"]}})"));
    for (const char* picture :
         {"http://img.test/a.jpg", "http://img.test/b.jpg", "http://img.test/d1.jpg", "http://img.test/w1.jpg"})
      n.answer(picture, kTestJpeg);
  }
  std::vector<std::string> partialLines() const {
    std::vector<std::string> lines;
    for (const std::string& line : log)
      if (line.find("信息不全") != std::string::npos) lines.push_back(line);
    return lines;
  }
};

// A part is missing when its request failed or its answer is unusable; the
// row still comes, and one log line names what it lacks.
TEST_F(WholeItem, APartWhoseRequestFailedIsNamedAndTheRowStillComes) {
  struct Case {
    const char* name;
    std::function<void(FakeCollectNetwork&)> fault;
    std::string parts;    // empty: the item is whole
    std::string reasons;  // after the parts
  };
  const Case cases[] = {
      {"whole", [](FakeCollectNetwork&) {}, "", ""},
      {"stock cut", [](FakeCollectNetwork& n) { n.fail(kStock, TransferFailure::Cut); }, "库存", "库存 传输中断"},
      {"stock garbage", [](FakeCollectNetwork& n) { n.answerVia(Via::Page, kStock, "\x8b\x1fgarbage"); }, "库存",
       "库存 应答不是宝贝数据"},
      {"stock timed out", [](FakeCollectNetwork& n) { n.fail(kStock, TransferFailure::TimedOut); }, "库存",
       "库存 超时"},
      {"mobile detail dropped", [](FakeCollectNetwork& n) { n.fail(kDetail, TransferFailure::Network); }, "类目属性",
       "类目属性 连接失败"},
      {"definitions garbage", [](FakeCollectNetwork& n) { n.answer(kProps, "<html>busy</html>"); }, "类目属性",
       "类目属性 应答不是宝贝数据"},
      {"description over its cap", [](FakeCollectNetwork& n) { n.fail(kDescription, TransferFailure::TooLarge); },
       "描述", "描述 应答超过大小上限"},
      {"description without its markers", [](FakeCollectNetwork& n) { n.answer(kDescription, "var x = 1;"); }, "描述",
       "描述 应答不是宝贝数据"},
      {"mobile description garbage", [](FakeCollectNetwork& n) { n.answer(kWireless, "{\"ret\":[\"FAIL\"]}"); },
       "无线描述", "无线描述 应答不是宝贝数据"},
      {"pictures",
       [](FakeCollectNetwork& n) {
         n.fail("http://img.test/b.jpg", TransferFailure::Network);
         n.fail("http://img.test/d1.jpg", TransferFailure::TimedOut);
         n.answer("http://img.test/w1.jpg", "<html>404 Not Found</html>");
       },
       "主图 1 张、描述图片 2 张", ""},
      {"everything at once",
       [](FakeCollectNetwork& n) {
         n.fail(kStock, TransferFailure::Network);
         n.fail(kDetail, TransferFailure::Network);
         n.fail(kDescription, TransferFailure::Network);
         n.fail(kWireless, TransferFailure::Network);
         n.fail("http://img.test/a.jpg", TransferFailure::Network);
       },
       "描述、无线描述、库存、类目属性、主图 1 张",
       "描述 连接失败；无线描述 连接失败；库存 连接失败；类目属性 连接失败"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    // Each case asks for the definitions: none is cached from the one before.
    std::filesystem::remove_all(dir.path() / "options");
    FakeCollectNetwork faulty;
    CollectEnvironment faultyEnv{faulty, [this](std::string_view m) { log.emplace_back(m); }, [] { return true; },
                                 clock};
    answerAll(faulty);
    c.fault(faulty);
    const CollectedItem item = CollectItem(job, setup, faultyEnv);
    ASSERT_TRUE(item.row.has_value());
    EXPECT_EQ(MissingPartsText(item.missing), c.parts);
    const std::string line =
        "  宝贝ID：42 信息不全：" + c.parts + (c.reasons.empty() ? "" : "  原因：" + c.reasons) + "\r\n";
    EXPECT_EQ(partialLines(), c.parts.empty() ? std::vector<std::string>{} : std::vector<std::string>{line});
  }
}

// What the item simply does not have is not missing: no stock service, no
// properties, an empty description, no mobile pages, no pictures.
TEST_F(WholeItem, WhatTheItemDoesNotHaveIsNotMissing) {
  answerItem("42", WithTitle("price:59.00, ?cat=item%5f50010850&x ", "普通宝贝", ""));
  network.answer(kDetail, Utf8(u8R"({"props":[],"descInfo":1})"));
  network.fail(kProps, TransferFailure::Network);  // nothing to map: the definitions change nothing
  network.answer(kDescription, "var desc = {\r\n  tfsContent : '',\r\n};");
  network.answer(kWireless, Utf8(u8R"({"data":{"pages":[]}})"));
  const CollectedItem item = CollectItem(job, setup, env);
  ASSERT_TRUE(item.row.has_value());
  EXPECT_FALSE(item.missing.any()) << MissingPartsText(item.missing);
  EXPECT_TRUE(partialLines().empty());
}

// A picture that cannot be saved is a missing picture too.
TEST_F(WholeItem, PicturesThatCannotBeSavedAreMissing) {
  answerAll(network);
  // The picture folder is a file: nothing can be written under it.
  std::filesystem::remove_all(dir.path() / "csv1");
  { std::ofstream(dir.path() / "csv1") << "not a folder"; }
  const CollectedItem item = CollectItem(job, setup, env);
  ASSERT_TRUE(item.row.has_value());
  EXPECT_EQ(item.missing.mainPictures, 2);
  EXPECT_EQ(item.missing.descriptionPictures, 2);
}

TEST(MissingPartsText, NamesThePartsInOrderWithTheirCounts) {
  MissingParts m;
  EXPECT_FALSE(m.any());
  EXPECT_EQ(MissingPartsText(m), "");
  m.descriptionPictures = 3;
  EXPECT_TRUE(m.any());
  EXPECT_EQ(MissingPartsText(m), "描述图片 3 张");
  m.add(MissingPart::CategoryProperties);
  m.add(MissingPart::Description);
  m.salePropertyPictures = 1;
  EXPECT_TRUE(m.has(MissingPart::Description));
  EXPECT_FALSE(m.has(MissingPart::Stock));
  EXPECT_EQ(MissingPartsText(m), "描述、类目属性、销售属性图片 1 张、描述图片 3 张");
  EXPECT_EQ(PartialItemLogLine("7", m), "  宝贝ID：7 信息不全：描述、类目属性、销售属性图片 1 张、描述图片 3 张\r\n");
}

}  // namespace
}  // namespace jhc
