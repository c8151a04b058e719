#pragma once
// One sample marketplace for all the tests of a suite: started before the
// suite's first test, stopped after its last. A suite that wants the
// marketplace started with options gives its own SetUpTestSuite.
#include <gtest/gtest.h>

#include "support/market_sample_market.hpp"

namespace jhc::test {

class MarketSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { s_market = new SampleMarket(); }
  static void TearDownTestSuite() {
    delete s_market;
    s_market = nullptr;
  }

  inline static SampleMarket* s_market = nullptr;
};

}  // namespace jhc::test
