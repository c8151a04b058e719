#pragma once
// Debian's tinyproxy, started on a loopback port for one test and stopped
// (by its own process id) when the object goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace jhc::test {

class Tinyproxy {
 public:
  Tinyproxy();
  ~Tinyproxy();
  Tinyproxy(const Tinyproxy&) = delete;
  Tinyproxy& operator=(const Tinyproxy&) = delete;

  static bool Available();
  // Under CI=true (where scripts/setup-deps installed it) a proxy that does
  // not run fails the test: a skip would leave CI green without the proxy
  // tests.
  static bool Required();
  // False when it could not be started (the reason is in error()).
  bool running() const { return m_pid > 0; }
  const std::string& error() const { return m_error; }
  int port() const { return m_port; }
  std::string hostPort() const { return "127.0.0.1:" + std::to_string(m_port); }
  // Every request it took, as it logged them: "GET http://host:port/path
  // HTTP/1.1", "CONNECT host:port HTTP/1.1".
  std::vector<std::string> requestLines() const;

 private:
  TempDir m_dir;
  int m_pid = -1;
  int m_port = 0;
  std::string m_error;
};

}  // namespace jhc::test

// In a test or its SetUp: skips it, or fails it under CI=true, when the
// proxy does not run.
#define JHC_NEED_TINYPROXY(proxy)                                                                  \
  do {                                                                                             \
    if (!(proxy).running()) {                                                                      \
      if (::jhc::test::Tinyproxy::Required()) FAIL() << (proxy).error() << " (CI=true: required)"; \
      GTEST_SKIP() << (proxy).error();                                                             \
    }                                                                                              \
  } while (0)
