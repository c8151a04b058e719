// A seller's first day: the shipped example configuration, changed only
// where it tells the seller to change it, collects the sample shop.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "cli_process.hpp"
#include "support/market_sample_market.hpp"
#include "support/market_suite.hpp"
#include "support/net_test_server.hpp"
#include "support/package_csv.hpp"
#include "support/temp_dir.hpp"
#include "text/codepage.hpp"
#include "text/replace_many.hpp"

namespace jhc::test {
namespace {

namespace fs = std::filesystem;

bool Has(const std::string& text, const std::string& gbkPart) {
  return text.find(GbkToUtf8(gbkPart)) != std::string::npos;
}

class CliFirstDay : public MarketSuite {
 protected:
  // The example beside the marketplace's CA file and a credentials file, its
  // ports those the marketplace listens on.
  fs::path exampleConfig() {
    const fs::path folder = m_dir / "config";
    fs::create_directories(folder);
    WriteFileBytes(folder / "startup.ini",
                   ReplaceMany(ReadFileBytes(fs::path(JHC_SOURCE_DIR) / "docs" / "startup.example.ini"),
                               {{":8001", ":" + std::to_string(s_market->port())},
                                {":8443", ":" + std::to_string(s_market->tlsPort())}}));
    fs::copy_file(s_market->caFile(), folder / "market-ca.pem");
    fs::copy_file(s_market->credentialsFile(), folder / "credentials.txt");
    EXPECT_EQ(::chmod((folder / "credentials.txt").c_str(), 0600), 0);
    return folder / "startup.ini";
  }

  CliProcessResult run(std::vector<std::string> args) {
    fs::create_directories(m_dir / "data" / "options");
    args.insert(args.begin(), {"-d", (m_dir / "data").string()});
    CliProcessOptions o;
    o.arguments = std::move(args);
    o.environment = {{"HOME", m_dir.path().string()}, {"QT_QPA_PLATFORM", "offscreen"}};
    o.limit = std::chrono::seconds(100);
    return RunCliProcess(o);
  }

  TempDir m_dir;
};

TEST_F(CliFirstDay, TheShippedExampleCollectsTheSampleShop) {
  const std::string csv = (m_dir / "shop-a.csv").string();
  const CliProcessResult r = run({"-c", exampleConfig().string(), "--browser", "fetch", "-m", "shop", "-o", csv,
                                  "http://" + s_market->shopHost("shop-a") + "/"});
  // 36 entries; the catalogue's short-answer item (four times in the listing) is meant to fail.
  EXPECT_TRUE(Has(r.out, "下载总数： 36")) << r.out;
  EXPECT_TRUE(Has(r.out, "成功下载： 32")) << r.out;
  // Three items (each four times in the listing) name properties their
  // category does not know: they have no pair and count as partial.
  EXPECT_TRUE(Has(r.out, "信息不全： 12")) << r.out;
  std::size_t failedLines = 0;
  for (std::size_t at = r.out.find(GbkToUtf8("  失败 第：")); at != std::string::npos;
       at = r.out.find(GbkToUtf8("  失败 第："), at + 1)) {
    ++failedLines;
    EXPECT_EQ(r.out.find(GbkToUtf8("ID：520000000106"), at), r.out.find(GbkToUtf8("ID："), at))
        << r.out.substr(at, 120);
  }
  EXPECT_EQ(failedLines, 4u) << r.out;
  const ParsedCsv package = ReadPackageWithPython(csv);
  ASSERT_TRUE(package.ok) << package.error;
  EXPECT_EQ(package.rows.size(), 3u + 32u);
  // Items failed, the package holds the rest.
  EXPECT_EQ(r.exitCode, 5) << r.err;
}

// A script can trust the exit code: 1 when no item came (the marketplace is
// down; the output says so with the first failure's reason), 5 when one item
// failed and the package holds the others. (0 with partial items only:
// CliFailedList.)
TEST(CliExitCodes, NothingCollectedIsOneAndSomeFailedIsFive) {
  TempDir dir;
  fs::create_directories(dir / "data");
  const auto run = [&](const fs::path& config, const std::vector<std::string>& args) {
    CliProcessOptions o;
    o.arguments = {"-q", "-d", (dir / "data").string(), "-c", config.string()};
    o.arguments.insert(o.arguments.end(), args.begin(), args.end());
    o.environment = {{"HOME", (dir / "data").string()}, {"QT_QPA_PLATFORM", "offscreen"}};
    return RunCliProcess(o);
  };
  const fs::path list = dir / "list.txt";
  const fs::path config = dir / "config" / "startup.ini";
  {
    SampleMarket market;
    WriteFileBytes(list, "雪纺连衣裙||520000000101||99.00||" + market.baseUrl() + "/item.htm?id=520000000101\r\n" +
                             "无此宝贝||599999999999||||" + market.baseUrl() + "/item.htm?id=599999999999");
    // The configuration beside its CA file, which outlives the marketplace's folder.
    fs::create_directories(dir / "config");
    for (const char* name : {"credentials.txt", "market-ca.pem"})
      fs::copy_file(market.folder() / name, dir / "config" / name);
    WriteFileBytes(config,
                   ReplaceMany(ReadFileBytes(market.startupIni()), {{market.caFile().string(), "market-ca.pem"}}));
    const CliProcessResult some = run(config, {"-i", list.string(), "-o", (dir / "some.csv").string()});
    EXPECT_EQ(some.exitCode, 5) << some.err << some.out;
    EXPECT_TRUE(Has(some.out, "成功下载： 1")) << some.out;
    EXPECT_TRUE(Has(some.out, "失败 第：2/2 个宝贝  ID：599999999999  失败步骤：")) << some.out;
  }
  // The marketplace has stopped: every item fails at its first request.
  const CliProcessResult none = run(config, {"-i", list.string(), "-o", (dir / "none.csv").string()});
  EXPECT_EQ(none.exitCode, 1) << none.err << none.out;
  EXPECT_TRUE(Has(none.out, "没有采集到任何宝贝（连接失败）")) << none.out;
  EXPECT_TRUE(Has(none.out, "失败 第：1/2 个宝贝  ID：520000000101  失败步骤：获取宝贝数据  原因：连接失败"))
      << none.out;
}

// A shop page the web engine cannot load is named with why, not read as a
// shop without items.
TEST_F(CliFirstDay, AShopPageTheWebEngineCannotLoadSaysWhy) {
  const std::string shop = "http://127.0.1.1:" + std::to_string(UnusedLoopbackPort()) + "/";
  const CliProcessResult r = run({"-c", s_market->startupIni().string(), "-m", "shop", "--list-only", shop});
  EXPECT_TRUE(Has(r.out, "读取页面失败，未加入列表：" + shop + "（连接失败）")) << r.out;
  EXPECT_FALSE(Has(r.out, "未识别到宝贝")) << r.out;
}

// --check over broken configurations: each line's result, and exit 2 when
// a service a run needs does not answer as the run needs.
TEST_F(CliFirstDay, CheckNamesWhatIsWrongWithEachService) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> changes;  // to the marketplace's own configuration
    std::vector<std::string> lines;                            // among the output's lines
    int exitCode;
  };
  const std::string market = s_market->marketHost();
  const std::string stock = s_market->stockHost();
  const std::string wrongStock = "127.0.0.2" + stock.substr(stock.rfind(':'));
  const std::string base = s_market->baseUrl();
  const std::vector<Case> cases{
      {"as written",
       {},
       {"宝贝页  " + market + "  可用", "库存服务  " + stock + "  可用",
        "宝贝数据直连服务  " + base + "/direct/item.htm?id=  可用", "开放平台接口  " + market + "  可用"},
       0},
      {"stock service on a wrong address",
       {{"SkuStockHost=" + stock, "SkuStockHost=" + wrongStock}},
       {"库存服务  " + wrongStock + "  连接失败"},
       2},
      {"no CA file", {{"CaFile=", "#CaFile="}}, {"库存服务  " + stock + "  证书不受信任"}, 2},
      {"direct service on a wrong path",
       {{"/direct/item.htm?id=", "/direct/item?id="}},
       {"宝贝数据直连服务  " + base + "/direct/item?id=  HTTP 404"},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = m_dir / "check";
    fs::create_directories(folder);
    const std::vector<ReplacePair> changes(c.changes.begin(), c.changes.end());
    WriteFileBytes(folder / "startup.ini", ReplaceMany(ReadFileBytes(s_market->startupIni()), changes));
    fs::copy_file(s_market->credentialsFile(), folder / "credentials.txt", fs::copy_options::overwrite_existing);
    ASSERT_EQ(::chmod((folder / "credentials.txt").c_str(), 0600), 0);
    const CliProcessResult r =
        run({"-c", (folder / "startup.ini").string(), "--check", "--check-item", "520000000101"});
    for (const std::string& line : c.lines) EXPECT_TRUE(Has(r.out, line + "\n")) << line << "\n" << r.out;
    EXPECT_TRUE(Has(r.out, "凭据文件  " + (folder / "credentials.txt").string() + "  权限 600，")) << r.out;
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err << r.out;
  }
}

// A marketplace answering garbage or not at all, checked as a seller would.
TEST(CliCheck, AServiceAnsweringGarbageOrNotAtAll) {
  TempDir dir;
  fs::create_directories(dir / "data");
  const auto check = [&](const SampleMarket& market) {
    CliProcessOptions o;
    o.arguments = {"-d", (dir / "data").string(), "-c", market.startupIni().string(), "--check-item", "520000000101"};
    o.environment = {{"HOME", (dir / "data").string()}, {"QT_QPA_PLATFORM", "offscreen"}};
    return RunCliProcess(o);
  };
  {
    SampleMarket garbage({"--garbage-share", "1", "--fault-match", "wdetail"});
    const CliProcessResult r = check(garbage);
    EXPECT_TRUE(Has(r.out, "手机详情服务  " + garbage.marketHost() + "  应答不是预期内容：")) << r.out;
    EXPECT_TRUE(Has(r.out, "宝贝页  " + garbage.marketHost() + "  可用\n")) << r.out;
    EXPECT_EQ(r.exitCode, 2) << r.err << r.out;
  }
  // Stopped: its configuration (and CA file) kept, nothing listening.
  auto stopped = std::make_unique<SampleMarket>();
  const fs::path config = dir / "stopped";
  fs::copy(stopped->folder(), config);
  WriteFileBytes(config / "startup.ini",
                 ReplaceMany(ReadFileBytes(config / "startup.ini"), {{stopped->caFile().string(), "market-ca.pem"}}));
  const std::string host = stopped->marketHost();
  stopped.reset();
  CliProcessOptions o;
  o.arguments = {"-d", (dir / "data").string(), "-c", (config / "startup.ini").string(), "--check"};
  o.environment = {{"HOME", (dir / "data").string()}, {"QT_QPA_PLATFORM", "offscreen"}};
  const CliProcessResult r = RunCliProcess(o);
  EXPECT_TRUE(Has(r.out, "宝贝页  " + host + "  连接失败\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "手机详情服务  " + host + "  连接失败\n")) << r.out;
  EXPECT_EQ(r.exitCode, 2) << r.err << r.out;
}

}  // namespace
}  // namespace jhc::test
