#pragma once
// A fixture for the request tests: the process cookie jar is empty when each
// test starts and when it ends, since every request of the program shares it.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "net/cookie_jar.hpp"

namespace jhc::test {

class CleanJarTest : public ::testing::Test {
 protected:
  void SetUp() override { ProcessCookieJar().clear(); }
  void TearDown() override { ProcessCookieJar().clear(); }
};

// Request options with only the address set.
template <class Options>
Options WithAddress(std::string address) {
  Options o;
  o.address = std::move(address);
  return o;
}

}  // namespace jhc::test
