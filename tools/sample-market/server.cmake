# The sample marketplace: a loopback HTTP(S) server that plays the marketplace
# pages and services for tests, benchmarks and the demo.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET GLOBAL cpp-httplib)

add_executable(sample-market
  src/catalogue.cpp
  src/faults.cpp
  src/link_relay.cpp
  src/main.cpp
  src/market_server.cpp
  src/pages.cpp
  src/pictures.cpp
  src/request_log.cpp
  src/routes.cpp
  src/secrets.cpp
  src/startup_config.cpp
  src/test_ca.cpp)
target_compile_features(sample-market PRIVATE cxx_std_20)
target_link_libraries(sample-market PRIVATE juhuocang-domains PkgConfig::CPP_HTTPLIB OpenSSL::SSL OpenSSL::Crypto
  PkgConfig::VIPS Threads::Threads)
target_compile_definitions(sample-market PRIVATE
  JHC_SAMPLE_MARKET_CATALOGUE="${CMAKE_CURRENT_LIST_DIR}/catalogue"
  JHC_SAMPLE_MARKET_PAGES="${PROJECT_SOURCE_DIR}/share/pages")
jhc_warnings(sample-market)
