// juhuocang-cli under the limits a seller's machine sets: a processor mask
// (taskset) and a file-size limit (ulimit -f).
#include <gtest/gtest.h>

#include <sched.h>
#include <algorithm>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli_process.hpp"
#include "support/market_sample_market.hpp"
#include "support/temp_dir.hpp"
#include "text/codepage.hpp"

namespace jhc::test {
namespace {

namespace fs = std::filesystem;

std::string U8(const std::string& gbk) { return GbkToUtf8(gbk); }
bool Has(const std::string& text, const std::string& gbkPart) { return text.find(U8(gbkPart)) != std::string::npos; }

CliProcessOptions FetchRun(const SampleMarket& market, const TempDir& dir, const std::vector<std::string>& args) {
  fs::create_directories(dir / "data");
  CliProcessOptions o;
  o.arguments = {"-d", (dir / "data").string(), "-c", market.startupIni().string(), "--browser", "fetch"};
  o.arguments.insert(o.arguments.end(), args.begin(), args.end());
  o.environment = {{"HOME", (dir / "data").string()}, {"QT_QPA_PLATFORM", "offscreen"}};
  return o;
}

// Each thread's "Cpus_allowed_list:" of a running process.
std::map<std::string, std::string> ThreadProcessors(int pid) {
  std::map<std::string, std::string> lists;
  std::error_code ec;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("Cpus_allowed_list:", 0) == 0)
        lists[task.path().filename().string()] = line.substr(line.find_first_not_of(" \t", 18));
  }
  return lists;
}

// The mask `taskset -c 3,4` gives where this machine has those processors,
// else the last two this test may use; empty with a single one.
std::vector<int> TwoProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> allowed;
  if (sched_getaffinity(0, sizeof set, &set) == 0)
    for (int p = 0; p < CPU_SETSIZE; ++p)
      if (CPU_ISSET(p, &set)) allowed.push_back(p);
  if (allowed.size() < 2) return {};
  if (CPU_ISSET(3, &set) && CPU_ISSET(4, &set)) return {3, 4};
  return {allowed[allowed.size() - 2], allowed.back()};
}

// Started under a mask of two processors, every thread of a run (the
// workers, the transfer loop, the log) is found on the first of them, never
// on processor 0 nor on the second.
TEST(CliProcessors, EveryThreadOfARunStaysOnTheFirstProcessorOfItsMask) {
  const std::vector<int> mask = TwoProcessors();
  if (mask.empty()) GTEST_SKIP() << "one processor";
  SampleMarket market({"--latency-ms", "40"});
  TempDir dir;
  const std::string category = "http://" + market.shopHost("shop-a") + "/search.htm?search=y&scid=1001&viewType=grid";
  CliProcessOptions o = FetchRun(market, dir, {"-q", "-m", "list", "-o", (dir / "pinned.csv").string(), category});
  o.processors = mask;
  std::set<std::string> seenThreads;
  std::map<std::string, std::string> elsewhere;
  int samples = 0;
  o.watch = [&](int pid) {
    // Between fork and exec the child is still this test.
    std::error_code ec;
    if (fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec) != fs::path(CliBinary())) return;
    const auto lists = ThreadProcessors(pid);
    if (lists.empty()) return;
    // Until main binds the process, the loader is still mapping the
    // program's libraries: no thread of a run exists yet.
    if (std::none_of(lists.begin(), lists.end(),
                     [&](const auto& entry) { return entry.second == std::to_string(mask.front()); }))
      return;
    ++samples;
    for (const auto& [tid, list] : lists) {
      seenThreads.insert(tid);
      if (list != std::to_string(mask.front())) elsewhere[tid] = list;
    }
  };
  const CliProcessResult r = RunCliProcess(o);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(elsewhere.empty()) << elsewhere.size() << " threads off processor " << mask.front() << ", e.g. "
                                 << elsewhere.begin()->first << " on " << elsewhere.begin()->second;
  EXPECT_GE(samples, 5);
  // The workers and the transfer loop were among the threads sampled.
  EXPECT_GE(seenThreads.size(), 6U);
}

// Under `ulimit -f` the package write fails with EFBIG instead of the
// signal ending the program: the rows take the rescue path and the program
// says what became of them, with exit code 4.
TEST(CliFileSizeLimit, AWriteOverTheLimitTakesTheRescuePathAndExitsFour) {
  SampleMarket market;
  TempDir dir;
  const std::string item = market.baseUrl() + "/item.htm?id=520000000101";
  const std::string csv = (dir / "limited.csv").string();
  CliProcessResult r = RunCliProcess(FetchRun(market, dir, {"-q", "-o", csv, item}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto whole = fs::file_size(csv);
  fs::remove(csv);

  CliProcessOptions limited = FetchRun(market, dir, {"-o", csv, item});
  limited.fileSizeLimit = static_cast<unsigned long>(whole / 2);
  r = RunCliProcess(limited);
  EXPECT_EQ(r.signal, 0) << "ended by a signal";
  EXPECT_EQ(r.exitCode, 4) << r.err << r.out;
  EXPECT_FALSE(fs::exists(csv));
  EXPECT_TRUE(Has(r.out, " 文件写入失败！")) << r.out;
  EXPECT_TRUE(Has(r.err, "File too large")) << r.err;
  // The rescue file holds the same bytes, so the limit stops it as well:
  // that is said, in the log and on standard error, and no cut file stays.
  EXPECT_TRUE(Has(r.out, "数据包另存失败：")) << r.out;
  EXPECT_TRUE(Has(r.err, "the rows could not be rescued:")) << r.err;
  std::error_code ec;
  for (const auto& entry : fs::recursive_directory_iterator(dir / "data" / "rescue", ec))
    EXPECT_FALSE(entry.is_regular_file()) << entry.path();
}

}  // namespace
}  // namespace jhc::test
