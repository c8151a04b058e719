#include "collect/collect_environment.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "collect/item_pictures.hpp"
#include "net/fetch_page.hpp"
#include "support/collect_fake_network.hpp"
#include "support/temp_dir.hpp"
#include "support/text_fixed_clock.hpp"
#include "text/fs_path.hpp"

namespace jhc {
namespace {

using test::FakeCollectNetwork;
using Via = FakeCollectNetwork::Via;

const std::string kAddress = "http://img.example/big.jpg";

struct FailureCase {
  std::string name;
  Via via;
  TransferFailure failure;
  bool logged;   // a line naming the address
  bool stopped;  // the item goes no further
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class EnvironmentFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(EnvironmentFailures, AreLoggedOrStopTheItemAsTheirKindSays) {
  const FailureCase& c = GetParam();
  FakeCollectNetwork network;
  network.fail(kAddress, c.failure);
  network.answer("http://next.example/", "next");
  std::vector<std::string> log;
  CollectEnvironment env(
      network, [&](std::string_view m) { log.emplace_back(m); }, [] { return true; });
  std::string bytes;
  switch (c.via) {
    case Via::Download:
      bytes = env.downloadBytes(kAddress);
      break;
    case Via::Page:
      bytes = env.fetchPage(kAddress);
      break;
    case Via::HttpObject:
      bytes = env.fetchWithHttpObject(kAddress);
      break;
  }
  EXPECT_EQ(bytes, "");
  if (c.logged) {
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "  应答超过大小上限，已作失败处理：" + kAddress + "\r\n");
  } else {
    EXPECT_TRUE(log.empty());
  }
  EXPECT_EQ(env.stopped(), c.stopped);
  // After a stop nothing more is sent.
  EXPECT_EQ(env.downloadBytes("http://next.example/"), c.stopped ? "" : "next");
  EXPECT_EQ(network.count("http://next.example/"), c.stopped ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EnvironmentFailures,
    ::testing::Values(FailureCase{"DownloadOverItsCap", Via::Download, TransferFailure::TooLarge, true, false},
                      FailureCase{"PageOverItsCap", Via::Page, TransferFailure::TooLarge, true, false},
                      FailureCase{"HttpObjectOverItsCap", Via::HttpObject, TransferFailure::TooLarge, true, false},
                      FailureCase{"DownloadStopped", Via::Download, TransferFailure::Cancelled, false, true},
                      FailureCase{"PageStopped", Via::Page, TransferFailure::Cancelled, false, true},
                      FailureCase{"HttpObjectStopped", Via::HttpObject, TransferFailure::Cancelled, false, true},
                      FailureCase{"DownloadCut", Via::Download, TransferFailure::Cut, false, false},
                      FailureCase{"HttpObjectTimedOut", Via::HttpObject, TransferFailure::TimedOut, false, false}),
    [](const auto& info) { return info.param.name; });

TEST(EnvironmentFailures, OnlyAPageTimeOutReadsAsTheTimeOutText) {
  FakeCollectNetwork network;
  network.fail(kAddress, TransferFailure::TimedOut);
  CollectEnvironment env(network, {}, [] { return true; });
  EXPECT_EQ(env.fetchPage(kAddress), kFetchTimeoutText);
  EXPECT_EQ(env.downloadBytes(kAddress), "");
  EXPECT_EQ(env.fetchWithHttpObject(kAddress), "");
}

TEST(EnvironmentAnswerKinds, PicturesAreAskedAsPicturesAndServicesAsServices) {
  FakeCollectNetwork network;
  network.answer("http://img.example/m1.jpg", std::string("\xFF\xD8\xFF\xE0", 4) + "picture");
  CollectEnvironment env(network, {}, [] { return true; });
  test::TempDir dir;
  FixedClock clock{{2015, 8, 13, 9, 5, 7, 250}};
  PictureNamer namer{"t", "1", clock};
  const std::string folder = PathToGbk(dir.path());
  CollectMainPictures("<img data-src=\"//img.example/m1.jpg_50x50.jpg\">", false, PackageLayout::V5X, namer,
                      PictureTarget{folder, "1"}, ItemPosition{}, env);
  env.downloadBytes("http://service.example/detail");
  const auto requests = network.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].kind, AnswerKind::Picture);
  EXPECT_EQ(requests[1].kind, AnswerKind::Service);
}

}  // namespace
}  // namespace jhc
