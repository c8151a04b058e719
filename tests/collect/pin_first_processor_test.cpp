#include "collect/pin_first_processor.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace jhc {
namespace {

// The "Cpus_allowed_list:" value of every thread of this process, as the
// kernel reports it.
std::vector<std::string> AllowedListsOfEveryThread() {
  std::vector<std::string> lists;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("Cpus_allowed_list:", 0) != 0) continue;
      const auto value = line.find_first_not_of(" \t", sizeof "Cpus_allowed_list:" - 1);
      lists.push_back(value == std::string::npos ? std::string() : line.substr(value));
    }
  }
  return lists;
}

TEST(PinFirstProcessor, BindsThreadsRunningBeforeAndThreadsTheyStartAfter) {
  if (sysconf(_SC_NPROCESSORS_ONLN) < 2) GTEST_SKIP() << "one processor: every thread is on it already";

  // Threads that exist before the call, as the web engine's and Qt's do at
  // the end of start-up; one of them starts another thread afterwards.
  std::latch pinned(1);
  std::latch childStarted(1);
  std::latch done(1);
  std::jthread sleeper([&] { done.wait(); });
  std::jthread starter([&] {
    pinned.wait();
    std::jthread child([&] {
      childStarted.count_down();
      done.wait();
    });
    done.wait();
  });
  ASSERT_GE(AllowedListsOfEveryThread().size(), 3U);

  EXPECT_TRUE(PinProcessToFirstProcessor());
  pinned.count_down();
  childStarted.wait();

  const std::vector<std::string> lists = AllowedListsOfEveryThread();
  EXPECT_GE(lists.size(), 4U);
  for (const std::string& list : lists) EXPECT_EQ(list, "0");
  done.count_down();
}

}  // namespace
}  // namespace jhc
