// The browser tests need a Qt application on the main thread before any page
// exists, and the engine's process set-up before that.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstring>

#include "webengine/web_engine_setup.hpp"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--gtest_list_tests") == 0) return RUN_ALL_TESTS();
  jhc::PrepareWebEngineProcess(true);
  QGuiApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
