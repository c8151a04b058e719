#include "cli_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

extern char** environ;

namespace jhc::test {

std::string CliBinary() { return JHC_CLI_BINARY; }

CliProcessResult RunCliProcess(const CliProcessOptions& options) {
  CliProcessResult result;
  int outPipe[2], errPipe[2];
  if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) return result;

  std::map<std::string, std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (eq != nullptr) env[std::string(*e, static_cast<std::size_t>(eq - *e))] = eq + 1;
  }
  // The program's own texts follow the locale: English unless a test asks
  // for another.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"}) env.erase(name);
  env["LANG"] = "C.UTF-8";
  for (const auto& [k, v] : options.environment) env[k] = v;
  std::vector<std::string> envTexts;
  for (const auto& [k, v] : env) envTexts.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (std::string& t : envTexts) envp.push_back(t.data());
  envp.push_back(nullptr);

  std::vector<std::string> args = options.arguments;
  args.insert(args.begin(), CliBinary());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid < 0) return result;
  if (pid == 0) {
    // Its own process group, so the engine's helpers go with it.
    setpgid(0, 0);
    dup2(outPipe[1], STDOUT_FILENO);
    dup2(errPipe[1], STDERR_FILENO);
    const int devNull = open("/dev/null", O_RDONLY);
    if (devNull >= 0) dup2(devNull, STDIN_FILENO);
    // Whatever the test runner did with it, the program starts with the
    // default action, as from a shell.
    signal(SIGXFSZ, SIG_DFL);
    if (!options.processors.empty()) {
      cpu_set_t set;
      CPU_ZERO(&set);
      for (int p : options.processors) CPU_SET(p, &set);
      if (sched_setaffinity(0, sizeof set, &set) != 0) _exit(126);
    }
    if (options.fileSizeLimit) {
      const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(outPipe[1]);
  close(errPipe[1]);

  const auto started = std::chrono::steady_clock::now();
  const auto deadline = started + options.limit;
  bool killed = false;
  bool outOpen = true, errOpen = true, interrupted = false, exited = false;
  int status = 0;
  std::chrono::steady_clock::time_point exitedAt;
  char buffer[8192];
  while (outOpen || errOpen) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) break;
    // Helpers of the web engine may hold the pipes a little longer than the program itself.
    if (exited && now - exitedAt > std::chrono::milliseconds(500)) break;
    pollfd fds[2] = {{outOpen ? outPipe[0] : -1, POLLIN, 0}, {errOpen ? errPipe[0] : -1, POLLIN, 0}};
    int wait = 50;
    if (options.killAfter && !killed) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(started + *options.killAfter - now);
      if (left.count() <= 0) {
        kill(pid, SIGKILL);
        killed = true;
      } else {
        wait = static_cast<int>(std::min<long>(wait, left.count()));
      }
    }
    if (options.watch && !exited) options.watch(pid);
    const int ready = poll(fds, 2, wait);
    if (!exited && waitpid(pid, &status, WNOHANG) == pid) {
      exited = true;
      exitedAt = std::chrono::steady_clock::now();
    }
    if (ready <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) {
        (i == 0 ? outOpen : errOpen) = false;
        continue;
      }
      (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
      if (i == 0 && !interrupted && options.interruptWhen && options.interruptWhen(result.out)) {
        interrupted = true;
        kill(pid, SIGINT);
      }
    }
  }
  close(outPipe[0]);
  close(errPipe[0]);

  // Both pipes closed: the program is ending; give it until the limit.
  while (!exited && std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, &status, WNOHANG) == pid)
      exited = true;
    else
      poll(nullptr, 0, 10);
  }
  if (!exited) {
    // Over the limit: end it and everything it started.
    kill(-pid, SIGKILL);
    waitpid(pid, &status, 0);
    return result;
  }
  // Helpers of the web engine that outlived it are ended with it.
  kill(-pid, SIGKILL);
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

}  // namespace jhc::test
