// A seller's first day: the shipped example configuration, changed only
// where it tells the seller to change it, collects the sample shop.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "cli_process.hpp"
#include "support/market_sample_market.hpp"
#include "support/market_suite.hpp"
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
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

}  // namespace
}  // namespace jhc::test
