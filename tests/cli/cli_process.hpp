#pragma once
// Runs the juhuocang-cli binary as a child process and collects what it
// prints, for the end-to-end tests.
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace jhc::test {

struct CliProcessResult {
  int exitCode = -1;  // -1 when it did not end by itself (killed, or the limit passed)
  int signal = 0;     // the signal that ended it, 0 when it exited
  std::string out;    // standard output (UTF-8)
  std::string err;    // standard error (UTF-8)
};

struct CliProcessOptions {
  std::vector<std::string> arguments;
  // Added to (or replacing in) the test's own, in which LANG is C.UTF-8 and
  // LC_ALL, LC_MESSAGES and LANGUAGE are unset.
  std::map<std::string, std::string> environment;
  // Called whenever new standard output arrived, with everything so far; may
  // return true once to have SIGINT sent to the child.
  std::function<bool(const std::string& out)> interruptWhen;
  std::chrono::seconds limit{50};
  // The largest file the child may write (RLIMIT_FSIZE), as `ulimit -f`
  // sets it: SIGXFSZ keeps its default action, which ends a program that
  // does not ignore it.
  std::optional<unsigned long> fileSizeLimit;
  // The processors the child starts with, as `taskset -c` sets them.
  std::vector<int> processors;
  // Called with the child's process id between reads while it runs.
  std::function<void(int pid)> watch;
  // Sent SIGKILL once this long after the start (the kill tests).
  std::optional<std::chrono::microseconds> killAfter;
};

CliProcessResult RunCliProcess(const CliProcessOptions& options);

// The binary under test.
std::string CliBinary();

}  // namespace jhc::test
