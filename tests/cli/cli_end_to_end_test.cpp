// juhuocang-cli as a user runs it, against the sample marketplace on loopback:
// the three modes (shop and list pages through the web engine and through the
// plain fetch), page ranges, import and export, both layouts, the exit codes
// and their messages, Ctrl-C.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <vector>

#include "cli_process.hpp"
#include "itemlist/page_range.hpp"
#include "support/market_sample_market.hpp"
#include "support/market_suite.hpp"
#include "support/net_tinyproxy.hpp"
#include "support/package_csv.hpp"
#include "support/temp_dir.hpp"
#include "text/codepage.hpp"
#include "text/fs_path.hpp"

namespace jhc::test {
namespace {

namespace fs = std::filesystem;

std::string U8(const std::string& gbk) { return GbkToUtf8(gbk); }

bool Has(const std::string& text, const std::string& gbkPart) { return text.find(U8(gbkPart)) != std::string::npos; }

class CliEndToEnd : public test::MarketSuite {
 protected:
  // The category cache files (a category id and ".txt") in cache and the
  // run logs in logs (the data folder's "logs" when not given).
  struct CachedAndLogged {
    std::vector<fs::path> cache;
    std::vector<fs::path> logs;
  };
  static CachedAndLogged Places(const fs::path& cache, fs::path logs = {}) {
    if (logs.empty()) logs = cache / "logs";
    CachedAndLogged found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(cache, ec)) {
      const std::string stem = entry.path().stem().string();
      if (entry.path().extension() == ".txt" && !stem.empty() &&
          std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; }))
        found.cache.push_back(entry.path());
    }
    for (const auto& entry : fs::directory_iterator(logs, ec))
      if (entry.path().extension() == ".log") found.logs.push_back(entry.path());
    return found;
  }

  void SetUp() override {
    fs::create_directories(m_dir / "data" / "options");
    fs::create_directories(m_dir / "home");
  }

  // Options.ini in the data folder with the package layout of the settings page.
  void writeLayout(int version) {
    WriteFileBytes(m_dir / "data" / "options" / "options.ini", "[SAVE]\r\ntype=" + std::to_string(version) + "\r\n");
  }

  CliProcessResult run(std::vector<std::string> args, bool withConfig = true) {
    CliProcessOptions o;
    if (withConfig) args.insert(args.begin(), {"-c", s_market->startupIni().string()});
    args.insert(args.begin(), {"-d", (m_dir / "data").string()});
    o.arguments = std::move(args);
    o.environment = environment();
    return RunCliProcess(o);
  }

  std::map<std::string, std::string> environment() const {
    return {{"HOME", (m_dir / "home").string()},
            {"XDG_CONFIG_HOME", (m_dir / "home" / ".config").string()},
            {"QT_QPA_PLATFORM", "offscreen"},
            {"JHC_CLI_BROWSER_STEP_MS", "20"}};
  }

  std::string shop(const std::string& key) const { return "http://" + s_market->shopHost(key); }
  std::string item(const std::string& id) const { return s_market->baseUrl() + "/item.htm?id=" + id; }
  std::string out(const std::string& name) const { return (m_dir / name).string(); }

  // The package read back by Python's csv module: header lines, then rows.
  static ParsedCsv Package(const std::string& path) {
    ParsedCsv csv = ReadPackageWithPython(path);
    EXPECT_TRUE(csv.ok) << csv.error;
    return csv;
  }

  static void ExpectTotals(const CliProcessResult& r, long total, long done, long failed) {
    EXPECT_TRUE(Has(r.out, "下载总数： " + std::to_string(total))) << r.out;
    EXPECT_TRUE(Has(r.out, "成功下载： " + std::to_string(done))) << r.out;
    EXPECT_TRUE(Has(r.out, "下载失败： " + std::to_string(failed))) << r.out;
  }

  TempDir m_dir;
};

TEST_F(CliEndToEnd, SingleItemsIntoBothLayouts) {
  struct Case {
    int layout;
    std::size_t headerLines;
    std::size_t cells;
  };
  for (const Case& c : {Case{5, 3, 49}, Case{4, 1, 46}}) {
    SCOPED_TRACE(c.layout);
    writeLayout(c.layout);
    const std::string csv = out("single" + std::to_string(c.layout) + ".csv");
    CliProcessResult r = run({"-m", "single", "-o", csv, item("520000000101"), item("520000000102")});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    ExpectTotals(r, 2, 2, 0);
    EXPECT_TRUE(Has(r.out, "Package: " + csv)) << r.out;
    EXPECT_TRUE(Has(r.out, "开始下载")) << r.out;  // the log lines, as UTF-8
    // The run's log file is named after the package and holds the run's lines.
    const std::string logLine = U8("Run log: ") + (m_dir / "data" / "options" / "logs").string() + "/";
    const std::size_t named = r.out.find(logLine, r.out.find(U8("Package: ")));
    ASSERT_NE(named, std::string::npos) << r.out;
    const fs::path logFile =
        r.out.substr(named + U8("Run log: ").size(), r.out.find('\n', named) - named - U8("Run log: ").size());
    ASSERT_TRUE(fs::is_regular_file(logFile)) << logFile;
    EXPECT_NE(ReadFileBytes(logFile).find(U8("文件写成功！")), std::string::npos);
    ParsedCsv package = Package(csv);
    ASSERT_EQ(package.rows.size(), c.headerLines + 2);
    for (std::size_t i = c.headerLines; i < package.rows.size(); ++i) EXPECT_EQ(package.rows[i].size(), c.cells);
    // The pictures of the package sit in the folder named after it.
    EXPECT_TRUE(fs::is_directory(m_dir / ("single" + std::to_string(c.layout))));
  }
}

// A title over Taobao's 60 bytes is named and counted; --cut-long-titles cuts
// it between characters for one run.
TEST_F(CliEndToEnd, LongTitlesAreNamedAndCutOnlyWhenAsked) {
  writeLayout(5);
  for (const bool cut : {false, true}) {
    SCOPED_TRACE(cut);
    const std::string csv = out(cut ? "cut.csv" : "whole.csv");
    std::vector<std::string> args = {"-o", csv, item("520000000122")};
    if (cut) args.insert(args.begin(), "--cut-long-titles");
    CliProcessResult r = run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_TRUE(Has(r.out, "宝贝ID：520000000122 标题超过60字节（96 字节）")) << r.out;
    EXPECT_TRUE(Has(r.out, "标题超过60字节： 1")) << r.out;
    EXPECT_EQ(Has(r.out, "宝贝ID：520000000122 标题已截断为 60 字节"), cut) << r.out;
    const ParsedCsv package = Package(csv);
    ASSERT_EQ(package.rows.size(), 4u);
    EXPECT_EQ(package.rows[3].at(0).size(), cut ? 60u : 96u);
  }
  CliProcessResult r = run({"--help"});
  EXPECT_NE(r.out.find("--cut-long-titles"), std::string::npos);
  EXPECT_NE(r.out.find("~/.config/juhuocang/options/title-rules.txt"), std::string::npos) << r.out;
}

TEST_F(CliEndToEnd, LayoutFlagIsOverOptionsIniForOneRun) {
  writeLayout(4);
  const std::string csv = out("new.csv");
  CliProcessResult r = run({"--layout", "new", "-o", csv, item("520000000101")});
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  const ParsedCsv current = ReadPackageWithPython(csv, PackageForm::Utf16Tab);
  ASSERT_TRUE(current.ok) << current.error;
  ASSERT_EQ(current.rows.size(), 4u);
  EXPECT_EQ(current.rows[0], std::vector<std::string>{"version 1.00"});
  EXPECT_EQ(current.rows[3].size(), 67u);
  // options.ini is not changed by the flag: the next run is 4.X again.
  const std::string four = out("four.csv");
  r = run({"-o", four, item("520000000101")});
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  ParsedCsv package = Package(four);
  ASSERT_EQ(package.rows.size(), 2u);
  EXPECT_EQ(package.rows[1].size(), 46u);
}

TEST_F(CliEndToEnd, ListAndShopThroughTheFetch) {
  const std::string csv = out("list.csv");
  CliProcessResult r = run(
      {"--browser", "fetch", "-m", "list", "-o", csv, shop("shop-a") + "/search.htm?search=y&scid=1001&viewType=grid"});
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  ExpectTotals(r, 6, 6, 0);
  EXPECT_EQ(Package(csv).rows.size(), 3u + 6u);

  const std::string list = out("shop-c.txt");
  r = run({"--browser", "fetch", "-m", "shop", "--pages", "1-2", "--list-only", "-e", list, shop("shop-c") + "/"});
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  EXPECT_TRUE(Has(r.out, "宝贝数：4")) << r.out;
  const std::string exported = ReadFileBytes(list);
  EXPECT_EQ(std::count(exported.begin(), exported.end(), '\n'), 3);  // four lines, no line end after the last
  EXPECT_TRUE(Has(r.err, "宝贝列表已经成功导出！")) << r.err;
}

TEST_F(CliEndToEnd, ShopAndListThroughTheWebEngine) {
  const std::string csv = out("shop-b.csv");
  // Pages 1 and 2 of the mall shop hold none of the catalogue's stalling pictures.
  CliProcessResult r = run({"-m", "shop", "--pages", "1-2", "-o", csv, shop("shop-b") + "/"});
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  EXPECT_TRUE(Has(r.out, "正在读取宝贝列表 第：  2 /2 页")) << r.out;
  ExpectTotals(r, 4, 4, 0);
  EXPECT_EQ(Package(csv).rows.size(), 3u + 4u);
  // The pages were read by the engine (its own user agent), not by the fetch.
  bool engineRead = false;
  for (const MarketRequest& m : s_market->requestsTo("search.htm?search=y&pageNum=2"))
    if (m.headers.find("QtWebEngine") != std::string::npos) engineRead = true;
  EXPECT_TRUE(engineRead);

  r = run({"-m", "list", "--list-only", shop("shop-a") + "/search.htm?search=y&scid=1002&viewType=grid"});
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  EXPECT_TRUE(Has(r.out, "宝贝数：4")) << r.out;
}

TEST_F(CliEndToEnd, PageRangesAreCheckedByThePageRangeRules) {
  struct Case {
    std::vector<std::string> pages;
    std::string message;  // GBK part of standard error
  };
  const std::vector<Case> cases = {
      {{}, "--pages START-END"},
      {{"--pages", "1-37"}, kPageRangeIntervalMessage},
      {{"--pages", "80-80"}, kPageRangeBoundsMessage},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--browser", "fetch", "-m", "shop", "--list-only"};
    args.insert(args.end(), c.pages.begin(), c.pages.end());
    args.push_back(shop("shop-b") + "/");
    CliProcessResult r = run(args);
    SCOPED_TRACE(c.message);
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_TRUE(Has(r.err, c.message)) << r.err;
  }
  // A range that fits is read, page by page.
  CliProcessResult r =
      run({"--browser", "fetch", "-m", "shop", "--list-only", "--pages", "1-36", shop("shop-b") + "/"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "宝贝数：72")) << r.out;
}

TEST_F(CliEndToEnd, ImportThenExportKeepsTheRows) {
  const std::string in = out("in.txt");
  WriteFileBytes(in, "雪纺连衣裙||520000000101||99.00||" + item("520000000101") +
                         "\r\nbad line\r\n短袖T恤||520000000102||||" + item("520000000102"));
  const std::string copy = out("copy.txt");
  CliProcessResult r = run({"-i", in, "-e", copy, "--list-only"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Has(r.err, "已经成功导入宝贝列表！")) << r.err;
  EXPECT_TRUE(Has(r.out, "宝贝数：2")) << r.out;
  EXPECT_EQ(ReadFileBytes(copy), "雪纺连衣裙||520000000101||99.00||" + item("520000000101") +
                                     "\r\n短袖T恤||520000000102||||" + item("520000000102"));

  // Import, then the addresses are added after the imported rows.
  const std::string csv = out("imported.csv");
  r = run({"-i", copy, "-o", csv, item("520000000103")});
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  ExpectTotals(r, 3, 3, 0);
}

TEST_F(CliEndToEnd, FailedItemsAreNamedWithTheirStep) {
  const std::string in = out("with-unknown.txt");
  WriteFileBytes(in, "雪纺连衣裙||520000000101||99.00||" + item("520000000101") + "\r\n无此宝贝||599999999999||||" +
                         item("599999999999"));
  CliProcessResult r = run({"-q", "-i", in, "-o", out("with-unknown.csv")});
  ASSERT_EQ(r.exitCode, 5) << r.err << r.out;
  ExpectTotals(r, 2, 1, 1);
  EXPECT_TRUE(Has(r.out, "失败 第：2/2 个宝贝  ID：599999999999  失败步骤：")) << r.out;
  EXPECT_FALSE(Has(r.out, "ID：520000000101")) << r.out;
}

// Files written at the end of the run are judged before it, each refusal
// naming its option: a folder under the name, a folder that is missing or a
// file. Nothing is read from the marketplace, nothing is written.
TEST_F(CliEndToEnd, OutputPathsThatCannotBeWrittenAreRefusedBeforeTheRun) {
  fs::create_directories(m_dir / "taken.csv");
  fs::create_directories(m_dir / "zipped.zip");
  WriteFileBytes(m_dir / "plain", "x");
  const std::string taken = (m_dir / "taken.csv").string();
  const std::string inFile = (m_dir / "plain" / "p.csv").string();
  const std::string missing = (m_dir / "missing" / "rest.txt").string();
  struct Case {
    std::vector<std::string> args;
    std::string said;
  };
  const std::vector<Case> cases{
      {{"-o", taken}, "-o: " + taken + " is a folder, not a file"},
      {{"-o", inFile}, "-o: the folder of " + inFile + " does not exist"},
      {{"--zip", "-o", (m_dir / "zipped.csv").string()}, "--zip: " + (m_dir / "zipped.zip").string() + " is a folder"},
      {{"--failed-list", missing}, "--failed-list: the folder of " + missing + " does not exist"},
      {{"--failed-list", m_dir.path().string()}, "--failed-list: " + m_dir.path().string() + " is a folder"},
  };
  for (const Case& c : cases) {
    const std::size_t reads = s_market->requestsTo("/item.htm?id=520000000101").size();
    std::vector<std::string> args = c.args;
    args.push_back(item("520000000101"));
    const CliProcessResult r = run(args);
    EXPECT_EQ(r.exitCode, 2) << c.said << "\n" << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    EXPECT_EQ(s_market->requestsTo("/item.htm?id=520000000101").size(), reads) << c.said;
  }
  EXPECT_FALSE(fs::exists(m_dir / "zipped.csv"));
  EXPECT_FALSE(fs::exists(m_dir / "taken")) << "no picture folder for a refused run";
}

TEST_F(CliEndToEnd, NothingToRunExitsOne) {
  // An empty list.
  CliProcessResult r = run({});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("nothing to collect"), std::string::npos) << r.err;

  // A path refused by the "更改" rules: a dot in the folder, none in the name.
  fs::create_directories(m_dir / "v1.2");
  const std::size_t itemReads = s_market->requestsTo("/item.htm?id=520000000101").size();
  r = run({"-o", (m_dir / "v1.2" / "package").string(), item("520000000101")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(Has(r.err, "请检查文件名是否正确！")) << r.err;
  // Refused before any listing.
  EXPECT_EQ(s_market->requestsTo("/item.htm?id=520000000101").size(), itemReads);

  // A picture folder that cannot be made (a file holds its name) stops the
  // run before any item, naming the folder.
  WriteFileBytes(m_dir / "pics", "x");
  const std::size_t detailReads = s_market->requestsTo("/cache/wdetail/5.0/?id=520000000101").size();
  r = run({"-o", (m_dir / "pics.csv").string(), item("520000000101")});
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_TRUE(Has(r.err, "无法创建数据包图片文件夹：")) << r.err;
  EXPECT_NE(r.err.find((m_dir / "pics").string()), std::string::npos) << r.err;
  EXPECT_EQ(s_market->requestsTo("/cache/wdetail/5.0/?id=520000000101").size(), detailReads);

  // More than 1000 rows.
  std::string rows;
  for (int i = 0; i < 1001; ++i)
    rows += "t" + std::to_string(i) + "||" + std::to_string(600000000000 + i) + "||1||x\r\n";
  WriteFileBytes(m_dir / "many.txt", rows);
  r = run({"-i", out("many.txt"), "-o", out("many.csv")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(Has(r.err, "每次采集数量不超过1000个")) << r.err;
  EXPECT_FALSE(fs::exists(m_dir / "many.csv"));
}

TEST_F(CliEndToEnd, UsageAndConfigurationErrorsExitTwo) {
  CliProcessResult r = run({"--colour"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("unknown option --colour"), std::string::npos) << r.err;

  // No configuration where the default points.
  r = run({item("520000000101")}, false);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("--config"), std::string::npos) << r.err;

  // The default is startup.ini in the data folder; credentials others may read are refused.
  for (const char* name : {"startup.ini", "credentials.txt", "market-ca.pem"})
    fs::copy_file(s_market->folder() / name, m_dir / "data" / "options" / name);
  chmod((m_dir / "data" / "options" / "credentials.txt").c_str(), 0644);
  r = run({"--list-only", item("520000000101")}, false);
  EXPECT_EQ(r.exitCode, 2) << r.out;
  EXPECT_FALSE(r.err.empty());
  for (const MarketCredential& c : s_market->credentials()) EXPECT_EQ(r.err.find(c.appSecret), std::string::npos);

  chmod((m_dir / "data" / "options" / "credentials.txt").c_str(), 0600);
  r = run({"--list-only", item("520000000101")}, false);
  EXPECT_EQ(r.exitCode, 0) << r.err;

  // One pair is not enough to start.
  const std::string credentials = ReadFileBytes(m_dir / "data" / "options" / "credentials.txt");
  WriteFileBytes(m_dir / "data" / "options" / "credentials.txt", credentials.substr(0, credentials.find('\n') + 1));
  chmod((m_dir / "data" / "options" / "credentials.txt").c_str(), 0600);
  r = run({"--list-only", item("520000000101")}, false);
  EXPECT_EQ(r.exitCode, 2) << r.out;
  EXPECT_TRUE(Has(r.err, "预定信息 加载失败，请重新启动--")) << r.err;

  r = run({"--help"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("--browser MODE"), std::string::npos);
  r = run({"--version"});
  EXPECT_EQ(r.out, "juhuocang-cli 3.50\n");
}

TEST_F(CliEndToEnd, DataFolderDefaultsToTheUsersConfigFolder) {
  const fs::path options = m_dir / "xdg" / "juhuocang" / "options";
  fs::create_directories(options);
  for (const char* name : {"startup.ini", "credentials.txt", "market-ca.pem"})
    fs::copy_file(s_market->folder() / name, options / name);
  WriteFileBytes(options / "options.ini", "[SAVE]\r\ntype=4\r\n");
  CliProcessOptions o;
  o.arguments = {"-o", out("xdg.csv"), item("520000000101")};
  o.environment = environment();
  o.environment["XDG_CONFIG_HOME"] = (m_dir / "xdg").string();
  o.environment["XDG_CACHE_HOME"] = (m_dir / "xdg-cache").string();
  o.environment["XDG_STATE_HOME"] = (m_dir / "xdg-state").string();
  CliProcessResult r = RunCliProcess(o);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // options.ini of that folder chose the 4.X layout: one header line.
  ParsedCsv package = Package(out("xdg.csv"));
  ASSERT_EQ(package.rows.size(), 2u);
  EXPECT_EQ(package.rows[1].size(), 46u);
  // The category cache and the run log went where XDG puts caches and logs.
  const CachedAndLogged places = Places(options);
  EXPECT_TRUE(places.cache.empty()) << places.cache.front();
  EXPECT_TRUE(places.logs.empty()) << places.logs.front();
  const CachedAndLogged xdg = Places(m_dir / "xdg-cache" / "juhuocang", m_dir / "xdg-state" / "juhuocang" / "logs");
  EXPECT_FALSE(xdg.cache.empty());
  ASSERT_EQ(xdg.logs.size(), 1u);
  EXPECT_NE(r.out.find("Run log: " + xdg.logs.front().string()), std::string::npos) << r.out;
}

TEST_F(CliEndToEnd, DataDirHoldsTheOptionsFolder) {
  // A user who follows the help: DIR/options/options.ini and DIR/options/startup.ini.
  const fs::path dir = m_dir / "mine";
  fs::create_directories(dir / "options");
  for (const char* name : {"startup.ini", "credentials.txt", "market-ca.pem"})
    fs::copy_file(s_market->folder() / name, dir / "options" / name);
  WriteFileBytes(dir / "options" / "options.ini", "[SAVE]\r\ntype=4\r\n");
  CliProcessOptions o;
  o.arguments = {"-d", dir.string(), "-o", out("mine.csv"), item("520000000101")};
  o.environment = environment();
  CliProcessResult r = RunCliProcess(o);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.find("created"), std::string::npos) << r.err;
  ParsedCsv package = Package(out("mine.csv"));
  ASSERT_EQ(package.rows.size(), 2u) << "options.ini of DIR/options chose the 4.X layout";
  EXPECT_FALSE(fs::exists(dir / "options.ini"));
  // A named data folder keeps its cache and its logs, nothing goes to XDG's.
  const CachedAndLogged places = Places(dir / "options");
  EXPECT_FALSE(places.cache.empty());
  EXPECT_EQ(places.logs.size(), 1u);
  EXPECT_FALSE(fs::exists(m_dir / "home" / ".cache" / "juhuocang" / "50000436.txt"));
  EXPECT_FALSE(fs::exists(m_dir / "home" / ".local" / "state" / "juhuocang"));

  // A DIR without options/ gets one, and the program says so.
  const fs::path fresh = m_dir / "fresh";
  fs::create_directories(fresh);
  r = run({"-d", fresh.string(), "--list-only", item("520000000101")});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(fs::is_directory(fresh / "options"));
  EXPECT_NE(r.err.find("--data-dir: created " + (fresh / "options").string()), std::string::npos) << r.err;
  r = run({"-d", fresh.string(), "--list-only", item("520000000101")});
  EXPECT_EQ(r.err.find("created"), std::string::npos) << "said only when it was made: " << r.err;

  // A DIR that cannot hold a folder is refused.
  WriteFileBytes(m_dir / "plain-file", "x");
  r = run({"-d", (m_dir / "plain-file").string(), "--list-only", item("520000000101")});
  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_NE(r.err.find("--data-dir: cannot create"), std::string::npos) << r.err;
}

TEST_F(CliEndToEnd, NoArgumentsAndNoConfigurationPrintTheErrorAndTheUsage) {
  CliProcessOptions o;
  o.environment = environment();
  CliProcessResult r = RunCliProcess(o);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("--config FILE"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Usage: juhuocang-cli [OPTIONS] [ADDRESS...]"), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty()) << r.out;

  // With an argument, the error stays one line of its own.
  r = run({item("520000000101")}, false);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err.find("Usage:"), std::string::npos) << r.err;
}

TEST_F(CliEndToEnd, DefaultLocationAndQuietOutput) {
  CliProcessResult r = run({"-q", item("520000000101")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Quiet: the totals and the path, nothing of the log.
  EXPECT_FALSE(Has(r.out, "开始下载")) << r.out;
  ExpectTotals(r, 1, 1, 0);
  const fs::path folder = m_dir / "home" / "Desktop" / GbkToPath("聚货仓生成数据包");
  ASSERT_TRUE(fs::is_directory(folder)) << r.out;
  std::size_t packages = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".csv") {
      ++packages;
      EXPECT_EQ(entry.path().filename().string().rfind("csv", 0), 0u);
      EXPECT_TRUE(Has(r.out, "Package: " + PathToGbk(entry.path())));
    }
  EXPECT_EQ(packages, 1u);
}

TEST(CliInterrupted, CtrlCWritesTheRowsGatheredSoFar) {
  // Slow answers, so the run is still going when Ctrl-C comes.
  SampleMarket market({"--latency-ms", "150"});
  // Through the queue loop (fetch) and through the Qt loop of the web engine.
  for (const char* browser : {"fetch", "web"}) {
    SCOPED_TRACE(browser);
    TempDir dir;
    fs::create_directories(dir / "data");
    const std::string csv = (dir / "stopped.csv").string();
    CliProcessOptions o;
    o.arguments = {"-d",
                   (dir / "data").string(),
                   "-c",
                   market.startupIni().string(),
                   "--browser",
                   browser,
                   "-m",
                   "shop",
                   "-o",
                   csv,
                   "http://" + market.shopHost("shop-a") + "/"};
    o.environment = {
        {"HOME", (dir / "data").string()}, {"QT_QPA_PLATFORM", "offscreen"}, {"JHC_CLI_BROWSER_STEP_MS", "20"}};
    // Ctrl-C once two items are done: the shop holds one item that ends
    // without a row (its answer is too short), so one of them has a row.
    o.interruptWhen = [](const std::string& out) {
      const std::string done = U8("个宝贝 下载完成！");
      const std::size_t first = out.find(done);
      return first != std::string::npos && out.find(done, first + done.size()) != std::string::npos;
    };
    CliProcessResult r = RunCliProcess(o);
    // A stopped run leaves items uncollected: the package holds the rest.
    ASSERT_EQ(r.exitCode, 5) << r.err << r.out;
    EXPECT_NE(r.err.find("interrupted"), std::string::npos) << r.err;
    EXPECT_TRUE(Has(r.err, "是否将已完成的宝贝生成数据包！")) << r.err;
    ParsedCsv package = ReadPackageWithPython(csv);
    ASSERT_TRUE(package.ok) << package.error;
    const std::size_t rows = package.rows.size() - 3;
    EXPECT_GE(rows, 1u) << r.out << r.err;
    EXPECT_LT(rows, 36u);
    EXPECT_TRUE(Has(r.out, "成功下载： " + std::to_string(rows))) << r.out;
    EXPECT_TRUE(Has(r.out, "下载总数： 36")) << r.out;
  }
}

}  // namespace
}  // namespace jhc::test

namespace jhc::test {
namespace {

TEST(CliLockedMarket, LockLinesInTheLogThroughEitherBrowser) {
  // Every shop result page is the marketplace's security check.
  SampleMarket market({"--security-share", "1"});
  TempDir dir;
  fs::create_directories(dir / "data");
  // The engine logs one line per pass once the page shows (the browser tests
  // count them exactly); the fetch one per page read.
  for (const char* browser : {"fetch", "web"}) {
    SCOPED_TRACE(browser);
    CliProcessOptions o;
    o.arguments = {"-d",          (dir / "data").string(),
                   "-c",          market.startupIni().string(),
                   "--browser",   browser,
                   "-m",          "shop",
                   "--list-only", "http://" + market.shopHost("shop-a") + "/"};
    o.environment = {
        {"HOME", (dir / "data").string()}, {"QT_QPA_PLATFORM", "offscreen"}, {"JHC_CLI_BROWSER_STEP_MS", "20"}};
    CliProcessResult r = RunCliProcess(o);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::size_t lockLines = 0;
    const std::string lock = U8("  线程：1  淘宝锁定，请换账号登陆或换IP或稍后再试！");
    for (std::size_t at = r.out.find(lock); at != std::string::npos; at = r.out.find(lock, at + 1)) ++lockLines;
    EXPECT_GE(lockLines, 1u) << r.out;
    EXPECT_TRUE(Has(r.out, "该店铺未识别到宝贝！")) << r.out;
    EXPECT_TRUE(Has(r.out, "宝贝数：0")) << r.out;
  }
}

}  // namespace
}  // namespace jhc::test

namespace jhc::test {
namespace {

// The cells a package row keeps whichever run wrote it: not the pictures,
// whose file names carry the time, nor the description, whose picture
// references name the package's own folder.
std::vector<std::string> StableCells(const std::vector<std::string>& row) {
  std::vector<std::string> cells;
  for (std::size_t i = 0; i < row.size(); ++i)
    if (i != 20 && i != 28 && i != 47) cells.push_back(row[i]);
  return cells;
}

std::multiset<std::vector<std::string>> StableRows(const ParsedCsv& csv, std::size_t headerLines) {
  std::multiset<std::vector<std::string>> rows;
  for (std::size_t i = headerLines; i < csv.rows.size(); ++i) rows.insert(StableCells(csv.rows[i]));
  return rows;
}

// A run against this marketplace with a data folder of its own in dir,
// shop and list pages through the plain fetch.
CliProcessOptions FetchRun(const SampleMarket& market, const TempDir& dir, const std::vector<std::string>& args) {
  fs::create_directories(dir / "data");
  CliProcessOptions o;
  o.arguments = {"-d", (dir / "data").string(), "-c", market.startupIni().string(), "--browser", "fetch"};
  o.arguments.insert(o.arguments.end(), args.begin(), args.end());
  o.environment = {{"HOME", (dir / "data").string()}, {"QT_QPA_PLATFORM", "offscreen"}};
  return o;
}

TEST(CliResume, AStoppedRunResumedFromItsFailedListGivesTheRowsOfOneWholeRun) {
  SampleMarket market({"--latency-ms", "150"});
  TempDir dir;
  const std::string category = "http://" + market.shopHost("shop-a") + "/search.htm?search=y&scid=1001&viewType=grid";
  auto options = [&](const std::vector<std::string>& args) { return FetchRun(market, dir, args); };
  const std::string whole = (dir / "whole.csv").string();
  CliProcessResult r = RunCliProcess(options({"-m", "list", "-o", whole, category}));
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;

  const std::string first = (dir / "first.csv").string();
  const std::string rest = (dir / "rest.txt").string();
  CliProcessOptions stopped = options({"-m", "list", "-o", first, "--failed-list", rest, category});
  stopped.interruptWhen = [](const std::string& out) { return out.find(U8("个宝贝 下载完成！")) != std::string::npos; };
  r = RunCliProcess(stopped);
  // The items the stop left are not collected: the package holds the rest.
  ASSERT_EQ(r.exitCode, 5) << r.err << r.out;
  ASSERT_TRUE(fs::is_regular_file(rest)) << r.out;

  const std::string second = (dir / "second.csv").string();
  r = RunCliProcess(options({"-i", rest, "-o", second}));
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;

  const ParsedCsv a = ReadPackageWithPython(first);
  const ParsedCsv b = ReadPackageWithPython(second);
  const ParsedCsv all = ReadPackageWithPython(whole);
  ASSERT_TRUE(a.ok && b.ok && all.ok);
  ASSERT_GT(a.rows.size(), 3u);
  ASSERT_GT(b.rows.size(), 3u) << "the stop left items for the second run";
  std::multiset<std::vector<std::string>> together = StableRows(a, 3);
  const auto secondRows = StableRows(b, 3);
  together.insert(secondRows.begin(), secondRows.end());
  EXPECT_EQ(together, StableRows(all, 3));
  EXPECT_EQ(all.rows.size(), 3u + 6u);
}

// Every mobile-detail request fails, and so does the page read of an
// address built to be faulted too: the collected item lacks its category
// properties, the address is not added, and the failed list names the
// address (and with --with-partial the partial item) as list rows. Resuming
// from that list reads the address again.
TEST(CliFailedList, NamesTheAddressesNotReadAndWithPartialThePartialItems) {
  SampleMarket market({"--drop-share", "1", "--fault-match", "wdetail"});
  TempDir dir;
  auto run = [&](const std::vector<std::string>& args) { return RunCliProcess(FetchRun(market, dir, args)); };
  const std::string good = market.baseUrl() + "/item.htm?id=520000000101";
  const std::string unread = market.baseUrl() + "/item.htm?id=530000000201&from=wdetail";
  const std::string onlyFailed = (dir / "failed.txt").string();
  const std::string withPartial = (dir / "failed-partial.txt").string();

  CliProcessResult r = run({"-o", (dir / "a.csv").string(), "--failed-list", onlyFailed, good, unread});
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  EXPECT_TRUE(Has(r.out, "  读取页面失败，未加入列表：" + unread + "（")) << r.out;
  EXPECT_FALSE(Has(r.out, "地址输入不正确")) << r.out;
  EXPECT_TRUE(Has(r.out, "  宝贝ID：520000000101 信息不全：无线描述、类目属性")) << r.out;
  EXPECT_TRUE(Has(r.out, "成功下载： 1\n下载失败： 0\n信息不全： 1\n")) << r.out;
  EXPECT_EQ(ReadFileBytes(onlyFailed), "||||||" + unread);

  r = run({"-o", (dir / "b.csv").string(), "--failed-list", withPartial, "--with-partial", good, unread});
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  const std::string partialRow = ReadFileBytes(withPartial);
  EXPECT_EQ(partialRow.substr(partialRow.find("||")), "||520000000101||||" + good + "\r\n||||||" + unread);

  // The resumed run reads the address again; it fails again and stays listed.
  r = run({"-i", onlyFailed, "-o", (dir / "c.csv").string(), "--failed-list", onlyFailed});
  ASSERT_EQ(r.exitCode, 1) << r.err << r.out;
  EXPECT_TRUE(Has(r.out, "  读取页面失败，未加入列表：" + unread + "（")) << r.out;
  EXPECT_EQ(ReadFileBytes(onlyFailed), "||||||" + unread);
}

TEST(CliSellerOptions, FlagsReachTheRunAndBadValuesExitTwo) {
  SampleMarket market;
  TempDir dir;
  auto run = [&](const std::vector<std::string>& args) { return RunCliProcess(FetchRun(market, dir, args)); };
  const std::string item = market.baseUrl() + "/item.htm?id=520000000101";
  CliProcessResult r = run({"--price-round", "0.5", item});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("use none, yuan, 0.9 or 0.99"), std::string::npos) << r.err;
  r = run({"--price-percent", "-3", item});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(Has(r.err, "加价百分比")) << r.err;
  // A percentage that would overflow the price arithmetic is refused, not run.
  r = run({"--price-percent", "999999999999999", item});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(Has(r.err, "加价百分比必须是0到1000之间的数字")) << r.err;

  const std::string csv = (dir / "marked.csv").string();
  r = run({"--price-percent", "10", "--price-round", "yuan", "--zip", "--portable-folder", "D:\\packages\\", "-o", csv,
           item});
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  const ParsedCsv package = ReadPackageWithPython(csv);
  ASSERT_TRUE(package.ok) << package.error;
  ASSERT_EQ(package.rows.size(), 4u);
  EXPECT_EQ(package.rows[3][7], "141.00") << "128.00 + 10 %, up to the yuan";
  EXPECT_NE(package.rows[3][20].find("FILE:///D:/packages/marked/"), std::string::npos);
  EXPECT_TRUE(fs::is_regular_file(dir / "marked.zip"));

  // The listing defaults: each named in its refusal, then all in one run.
  for (const auto& [args, field] :
       std::vector<std::pair<std::vector<std::string>, std::string>>{{{"--postage-id", "包邮"}, "邮费模版ID"},
                                                                     {{"--location", "浙江/"}, "所在地"},
                                                                     {{"--shop-category", "1,,2"}, "店铺类目ID"}}) {
    std::vector<std::string> withItem = args;
    withItem.push_back(item);
    r = run(withItem);
    EXPECT_EQ(r.exitCode, 2) << args.front();
    EXPECT_TRUE(Has(r.err, field)) << r.err;
  }
  const std::string listed = (dir / "listed.csv").string();
  r = run({"--outer-id-from-source", "--postage-id", "10086", "--location", U8("上海/上海"), "--shop-category", "7, 8",
           "--layout", "new", "-o", listed, item});
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  const ParsedCsv current = ReadPackageWithPython(listed, PackageForm::Utf16Tab);
  ASSERT_TRUE(current.ok) << current.error;
  ASSERT_EQ(current.rows.size(), 4u);
  ASSERT_EQ(current.rows[3].size(), 67u);
  EXPECT_EQ(current.rows[3][2], "7,8");
  EXPECT_EQ(current.rows[3][4], "上海");
  EXPECT_EQ(current.rows[3][5], "上海");
  EXPECT_EQ(current.rows[3][22], "10086");
  EXPECT_EQ(current.rows[3][33], "520000000101");

  // Shop pages that repeat items: with the flag each item is listed once.
  const std::string shop = "http://" + market.shopHost("shop-a") + "/";
  r = run({"-m", "shop", "--list-only", shop});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "宝贝数：36")) << r.out;
  r = run({"-m", "shop", "--list-only", "--skip-duplicates", shop});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "跳过重复宝贝：")) << r.out;
  EXPECT_FALSE(Has(r.out, "宝贝数：36")) << r.out;
}

}  // namespace
}  // namespace jhc::test

namespace jhc::test {
namespace {

// A run behind a real HTTP proxy: every request the marketplace saw came
// through it, plain ones as requests, secure ones through CONNECT.
TEST(CliProxy, EveryRequestOfARunPassesTheProxy) {
  Tinyproxy proxy;
  if (!proxy.running()) GTEST_SKIP() << proxy.error();
  SampleMarket market;
  TempDir dir;
  const std::string csv = (dir / "proxied.csv").string();
  const std::string item = market.baseUrl() + "/item.htm?id=520000000101";
  const CliProcessResult r =
      RunCliProcess(FetchRun(market, dir, {"--proxy", "http://" + proxy.hostPort(), "-o", csv, item}));
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  const ParsedCsv package = ReadPackageWithPython(csv);
  ASSERT_TRUE(package.ok) << package.error;
  EXPECT_EQ(package.rows.size(), 4u);

  const std::vector<MarketRequest> seen = market.requests();
  const std::vector<std::string> taken = proxy.requestLines();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(taken.size(), seen.size());
  std::size_t secure = 0;
  for (const MarketRequest& request : seen) {
    SCOPED_TRACE(request.scheme + "://" + request.listener + request.target);
    if (request.scheme == "https") {
      ++secure;
      EXPECT_NE(std::find(taken.begin(), taken.end(), "CONNECT " + request.listener + " HTTP/1.1"), taken.end());
      continue;
    }
    EXPECT_NE(request.headers.find("(tinyproxy/"), std::string::npos) << request.headers;
  }
  EXPECT_GE(secure, 1u) << "the stock answer is secure";

  // A proxy that is no HTTP proxy address is refused before anything runs.
  EXPECT_EQ(RunCliProcess(FetchRun(market, dir, {"--proxy", "socks5://h:1", item})).exitCode, 2);
}

// A zip that cannot be written (a full disk, played by the file-size limit)
// leaves no zip of an earlier run under its name, says why and exits 3.
TEST(CliZip, AZipThatCannotBeWrittenExitsThreeAndLeavesNoStaleZip) {
  SampleMarket market;
  TempDir dir;
  const std::string item = market.baseUrl() + "/item.htm?id=520000000101";
  const std::string csv = (dir / "zipped.csv").string();
  CliProcessResult r = RunCliProcess(FetchRun(market, dir, {"--zip", "-o", csv, item}));
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  const fs::path zip = dir / "zipped.zip";
  ASSERT_TRUE(fs::is_regular_file(zip));
  // Every other file of the run fits under the limit, the zip does not.
  std::uintmax_t largest = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
    if (entry.is_regular_file() && entry.path() != zip) largest = std::max(largest, entry.file_size());
  ASSERT_LT(largest + 1, fs::file_size(zip)) << "the fixture's zip must be its largest file";

  CliProcessOptions limited = FetchRun(market, dir, {"-q", "--zip", "-o", csv, item});
  limited.fileSizeLimit = static_cast<unsigned long>(largest + 1);
  r = RunCliProcess(limited);
  EXPECT_EQ(r.exitCode, 3) << r.err << r.out;
  EXPECT_TRUE(fs::is_regular_file(csv));
  EXPECT_FALSE(fs::exists(zip)) << "the earlier run's zip would pass for this one's";
  EXPECT_TRUE(Has(r.err, "压缩包写入失败：")) << r.err;
  EXPECT_TRUE(Has(r.err, "File too large")) << r.err;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().rfind("zipped.zip", 0), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace jhc::test
