// The package and its zip as a killed run leaves them: juhuocang-cli with
// --zip, SIGKILL at random moments of the zip write, then the next run.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <zip.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli_process.hpp"
#include "support/market_sample_market.hpp"
#include "support/temp_dir.hpp"
#include "text/codepage.hpp"
#include "text/fs_path.hpp"

namespace jhc::test {
namespace {

namespace fs = std::filesystem;

std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The names of a zip's entries and the bytes of the one named `entry`.
struct ZipContents {
  bool readable = false;
  std::set<std::string> names;
  std::string entryBytes;
};

ZipContents ReadZip(const fs::path& file, const std::string& entry) {
  ZipContents contents;
  int error = 0;
  zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (archive == nullptr) return contents;
  contents.readable = true;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) contents.names.insert(zip_get_name(archive, i, 0));
  if (zip_file_t* f = zip_fopen(archive, entry.c_str(), 0)) {
    char buffer[65536];
    for (zip_int64_t n; (n = zip_fread(f, buffer, sizeof buffer)) > 0;)
      contents.entryBytes.append(buffer, static_cast<std::size_t>(n));
    zip_fclose(f);
  }
  zip_discard(archive);
  return contents;
}

// The temporary files of zip writes in a folder ("*.zip.XXXXXX").
std::vector<std::string> ZipTemporaries(const fs::path& folder) {
  std::vector<std::string> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    const auto dot = name.rfind(".zip.");
    if (dot != std::string::npos && dot + 11 == name.size()) found.push_back(name);
  }
  return found;
}

// Every NAME.zip of the folder holds the NAME.csv beside it, byte for byte:
// never a zip and a CSV of different runs under one name.
void ExpectZipsMatchTheirCsvs(const fs::path& folder, const std::string& when) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.path().extension() != ".zip") continue;
    fs::path csv = entry.path();
    csv.replace_extension(".csv");
    const ZipContents zip = ReadZip(entry.path(), csv.filename().string());
    ASSERT_TRUE(zip.readable) << when << ": " << entry.path() << " is no whole zip";
    ASSERT_TRUE(fs::exists(csv)) << when << ": " << entry.path() << " stands without its CSV";
    EXPECT_TRUE(zip.entryBytes == FileBytes(csv)) << when << ": " << entry.path() << " holds another run's CSV";
  }
}

class CliZipKill : public ::testing::Test {
 protected:
  CliProcessOptions run(const std::vector<std::string>& args) const {
    fs::create_directories(m_dir / "data");
    CliProcessOptions o;
    o.arguments = {
        "-d",  (m_dir / "data").string(), "-c", m_market.startupIni().string(), "--browser", "fetch", "--zip", "-m",
        "list"};
    o.arguments.insert(o.arguments.end(), args.begin(), args.end());
    o.arguments.push_back(m_category);
    o.environment = {{"HOME", (m_dir / "home").string()}, {"QT_QPA_PLATFORM", "offscreen"}};
    return o;
  }
  fs::path fixedCsv() const { return m_dir / "out" / "fixed.csv"; }
  fs::path defaultFolder() const { return m_dir / "home" / "Desktop" / GbkToPath("聚货仓生成数据包"); }

  SampleMarket m_market;
  TempDir m_dir;
  std::string m_category = "http://" + m_market.shopHost("shop-a") + "/search.htm?search=y&scid=1001&viewType=grid";
};

// Watches a package folder for the temporary file of a zip write (inotify):
// how long the write lasts, or a SIGKILL to the process a given time after
// the file appeared.
class ZipWriteWatch {
 public:
  ZipWriteWatch(const fs::path& folder, std::optional<std::chrono::microseconds> killAfter)
      : m_fd(inotify_init1(IN_CLOEXEC | IN_NONBLOCK)), m_killAfter(killAfter) {
    fs::create_directories(folder);
    inotify_add_watch(m_fd, folder.c_str(), IN_CREATE | IN_MOVED_FROM);
    m_thread = std::jthread([this](std::stop_token stop) { watch(stop); });
  }
  ~ZipWriteWatch() {
    m_thread.request_stop();
    m_thread.join();
    ::close(m_fd);
  }
  ZipWriteWatch(const ZipWriteWatch&) = delete;
  ZipWriteWatch& operator=(const ZipWriteWatch&) = delete;

  // The process to kill; set as soon as it runs.
  void setProcess(int pid) { m_pid = pid; }
  // From the temporary file's creation to its rename into place.
  std::optional<std::chrono::microseconds> writeTime() {
    std::lock_guard lock(m_mutex);
    return m_writeTime;
  }

 private:
  static bool IsTemporary(const char* name) {
    const std::string_view n(name);
    const auto dot = n.rfind(".zip.");
    return dot != std::string_view::npos && dot + 11 == n.size();
  }

  void watch(const std::stop_token& stop) {
    alignas(inotify_event) char buffer[4096];
    std::chrono::steady_clock::time_point created{};
    while (!stop.stop_requested()) {
      pollfd fd{m_fd, POLLIN, 0};
      if (::poll(&fd, 1, 20) <= 0) continue;
      const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        if (event->len == 0 || !IsTemporary(event->name)) continue;
        const auto now = std::chrono::steady_clock::now();
        if (event->mask & IN_CREATE) {
          created = now;
          if (m_killAfter && m_pid > 0) {
            std::this_thread::sleep_for(*m_killAfter);
            ::kill(m_pid, SIGKILL);
            return;
          }
        } else if (created != std::chrono::steady_clock::time_point{}) {
          std::lock_guard lock(m_mutex);
          m_writeTime = std::chrono::duration_cast<std::chrono::microseconds>(now - created);
        }
      }
    }
  }

  int m_fd;
  std::optional<std::chrono::microseconds> m_killAfter;
  std::atomic<int> m_pid{0};
  std::mutex m_mutex;
  std::optional<std::chrono::microseconds> m_writeTime;
  std::jthread m_thread;
};

// SIGKILL at seeded random moments of the zip write, to a fixed name and to
// the numbered default names by turns.
TEST_F(CliZipKill, AKillDuringTheZipNeverLeavesAZipOfAnotherRunNorItsTemporaryFile) {
  // A whole run first: how long its zip write lasts.
  std::chrono::microseconds zipTime{};
  {
    ZipWriteWatch measure(m_dir / "out", std::nullopt);
    CliProcessOptions whole = run({"-o", fixedCsv().string()});
    ASSERT_EQ(RunCliProcess(whole).exitCode, 0);
    ASSERT_TRUE(fs::is_regular_file(m_dir / "out" / "fixed.zip"));
    for (int i = 0; i < 100 && !measure.writeTime(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(measure.writeTime()) << "no zip write seen";
    zipTime = *measure.writeTime();
  }

  std::mt19937 random(33);
  std::uniform_int_distribution<long> moment(0, zipTime.count());
  int killed = 0;
  for (int trial = 0; trial < 10; ++trial) {
    const bool fixed = trial % 2 == 0;
    const fs::path folder = fixed ? m_dir / "out" : defaultFolder();
    CliProcessOptions o = run(fixed ? std::vector<std::string>{"-o", fixedCsv().string()} : std::vector<std::string>{});
    ZipWriteWatch killer(folder, std::chrono::microseconds(moment(random)));
    o.watch = [&killer](int pid) { killer.setProcess(pid); };
    const CliProcessResult r = RunCliProcess(o);
    killed += r.signal == SIGKILL ? 1 : 0;
    const std::string when = "trial " + std::to_string(trial);
    for (const fs::path& f : {m_dir / "out", defaultFolder()}) {
      ExpectZipsMatchTheirCsvs(f, when);
      // What killed writes of earlier runs left went before the next run's
      // CSV: at most the last killed run's own is there.
      EXPECT_LE(ZipTemporaries(f).size(), 1U) << when << " in " << f;
    }
  }
  EXPECT_GE(killed, 5) << "the kills must come during the zip write";

  // The next whole runs leave no temporary zip wherever they write, whatever
  // names the killed runs had.
  ASSERT_EQ(RunCliProcess(run({})).exitCode, 0);
  ASSERT_EQ(RunCliProcess(run({"-o", fixedCsv().string()})).exitCode, 0);
  for (const fs::path& folder : {m_dir / "out", defaultFolder()}) {
    EXPECT_TRUE(ZipTemporaries(folder).empty()) << folder;
    ExpectZipsMatchTheirCsvs(folder, "after the next runs");
  }
}

// A second run to the same -o zips its own pictures, not the first run's
// still lying in the picture folder.
TEST_F(CliZipKill, ASecondRunToTheSameNameZipsOnlyItsOwnPictures) {
  fs::create_directories(m_dir / "out");
  ASSERT_EQ(RunCliProcess(run({"-o", fixedCsv().string()})).exitCode, 0);
  const ZipContents first = ReadZip(m_dir / "out" / "fixed.zip", "fixed.csv");
  ASSERT_TRUE(first.readable);
  ASSERT_EQ(RunCliProcess(run({"-o", fixedCsv().string()})).exitCode, 0);
  const ZipContents second = ReadZip(m_dir / "out" / "fixed.zip", "fixed.csv");
  ASSERT_TRUE(second.readable);
  std::size_t pictures = 0;
  for (const auto& entry : fs::recursive_directory_iterator(m_dir / "out" / "fixed"))
    pictures += entry.is_regular_file() ? 1 : 0;
  EXPECT_GT(pictures, second.names.size() - 1) << "the folder holds both runs' pictures";
  // The main pictures are named anew every run: none of the first run's.
  for (const std::string& name : first.names)
    if (name.ends_with(".tbi")) {
      EXPECT_FALSE(second.names.contains(name)) << name;
    }
}

}  // namespace
}  // namespace jhc::test
