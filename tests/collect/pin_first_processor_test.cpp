#include "collect/pin_first_processor.hpp"

#include <gtest/gtest.h>
#include <sched.h>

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

// The processors this thread may run on, lowest first.
std::vector<int> AllowedProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> processors;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return processors;
  for (int p = 0; p < CPU_SETSIZE; ++p)
    if (CPU_ISSET(p, &set)) processors.push_back(p);
  return processors;
}

// Restricts this thread (and the threads it starts) as taskset does, and
// gives the old mask back at the end.
class ProcessorMask {
 public:
  explicit ProcessorMask(const std::vector<int>& processors) {
    sched_getaffinity(0, sizeof m_old, &m_old);
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int p : processors) CPU_SET(p, &set);
    m_set = sched_setaffinity(0, sizeof set, &set) == 0;
  }
  ~ProcessorMask() { sched_setaffinity(0, sizeof m_old, &m_old); }
  ProcessorMask(const ProcessorMask&) = delete;
  ProcessorMask& operator=(const ProcessorMask&) = delete;
  bool set() const { return m_set; }

 private:
  cpu_set_t m_old{};
  bool m_set = false;
};

// The first processor is the first one the process may use, not processor 0:
// a mask the seller or a container set is narrowed, never widened.
TEST(PinFirstProcessor, BindsEveryThreadToTheFirstAllowedProcessor) {
  const std::vector<int> allowed = AllowedProcessors();
  if (allowed.size() < 2) GTEST_SKIP() << "one processor: every thread is on it already";
  // Leave the lowest allowed processor out; keep two when there are three.
  const std::vector<int> mask =
      allowed.size() >= 3 ? std::vector<int>{allowed[1], allowed[2]} : std::vector<int>{allowed[1]};
  const ProcessorMask restricted(mask);
  ASSERT_TRUE(restricted.set());
  EXPECT_EQ(FirstAllowedProcessor(), mask.front());

  // Threads that exist before the call, as libraries start them before
  // main; one of them starts another thread afterwards.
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

  EXPECT_EQ(PinProcessToFirstProcessor(), mask.front());
  pinned.count_down();
  childStarted.wait();

  const std::vector<std::string> lists = AllowedListsOfEveryThread();
  EXPECT_GE(lists.size(), 4U);
  for (const std::string& list : lists) EXPECT_EQ(list, std::to_string(mask.front()));
  // A second call, as at the end of start-up, keeps the same processor.
  EXPECT_EQ(PinProcessToFirstProcessor(), mask.front());
  done.count_down();
}

}  // namespace
}  // namespace jhc
