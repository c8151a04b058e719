// The answer-dependent requests of an item, sent ahead: the steps still reach
// each answer through the run's check point, in the pipeline's order.
#include "collect/item_prefetch.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ostream>
#include <thread>

#include "collect/collect_item.hpp"
#include "collect/item_basic_info.hpp"
#include "collect/item_pictures.hpp"
#include "support/collect_fake_network.hpp"
#include "support/collect_stalling_network.hpp"
#include "support/collect_test_hosts.hpp"
#include "support/temp_dir.hpp"
#include "support/text_fixed_clock.hpp"
#include "text/fs_path.hpp"

namespace jhc {
namespace {

using test::FakeCollectNetwork;
using test::kTestJpeg;
using test::Utf8;
using Via = FakeCollectNetwork::Via;

std::string WithTitle(const std::string& head, const std::string& title) {
  std::string answer = head;
  answer.resize(5000, ' ');
  return answer + "\"title\":\"" + title + "\"";
}

struct Item {
  const char* name;
  std::string id;
  std::string answer;
};

void PrintTo(const Item& item, std::ostream* os) { *os << item.name; }

const Item kItems[] = {
    {"mall", "530000000201",
     WithTitle("<title>天猫Tmall</title><p>卖点</p>?cat=item%5f50010850&x \"descUrl\":\"//desc.test/d.js\""
               "<a href=\"#\"><img src=\"//img.test/m1.jpg_60x60q90.jpg\">",
               "真丝连衣裙")},
    {"ordinary", "42",
     WithTitle("?cat=item%5f50000671&x price:59.00, b=\"//stock.test/sib.htm?itemId=42\" "
               "<img data-src=\"//img.test/o1.jpg_50x50.jpg\">",
               "普通宝贝")},
};

// What the steps saw at each check point: the log lines written so far.
struct Trace {
  std::vector<std::vector<std::string>> logAtCheckPoints;
  std::vector<std::string> log;
  std::vector<FakeCollectNetwork::Request> requests;
  bool gaveRow = false;
};

class PrefetchFixture : public ::testing::TestWithParam<Item> {
 protected:
  // stopAt: the check point (1-based) that answers "stop"; 0 never.
  Trace collect(RequestOverlap overlap, int stopAt = 0) {
    test::TempDir dir;
    CategoryPropsCache cache{dir.path() / "options"};
    FakeCollectNetwork network;
    const Item& item = GetParam();
    network.onRequest([&network, &item](const FakeCollectNetwork::Request& r) {
      if (r.address.rfind("http://open.test/router/rest?", 0) == 0) network.answer(r.address, item.answer);
    });
    network.answer("http://detail.test/cache/wdetail/5.0/?id=" + item.id,
                   Utf8(u8R"({"props":[{"name":"颜色分类","value":"白色"}],"descInfo":1})"));
    network.answer("http://desc.test/d.js", "var desc='<p>正文</p>';");
    network.answer("http://detail.test/cache/wdesc/5.0?id=" + item.id, "tfsContent : '<p>正文</p>',");
    network.answerVia(Via::Page, "https://stock.test/sib.htm?itemId=42", "{\"sendCity\":\"浙江杭州\"}");
    network.answer("http://img.test/m1.jpg", kTestJpeg);
    network.answer("http://img.test/o1.jpg", kTestJpeg);

    Trace trace;
    FixedClock clock{{2015, 8, 13, 9, 5, 7, 0}};
    int checks = 0;
    CollectEnvironment env(
        network, [&trace](std::string_view m) { trace.log.emplace_back(m); },
        [&] {
          trace.logAtCheckPoints.push_back(trace.log);
          return ++checks != stopAt;
        },
        clock);
    CollectItemSetup setup;
    setup.endpoints = test::TestHosts();
    setup.picFolder = PathToGbk(dir.path() / "pics");
    std::filesystem::create_directories(dir.path() / "pics");
    setup.categoryCache = &cache;
    setup.applied = [] {
      return AppliedSettings{PictureMode::All, PictureFailureMode::RetryThenRemove, PackageLayout::V5X};
    };
    setup.requestOverlap = overlap;
    setup.pictureOverlap = overlap;
    const ServiceCredential credential{"key00012", SecretText("sec")};
    const ItemJob job{{2, 3, 7}, item.id, &credential};
    trace.gaveRow = CollectItem(job, setup, env).row.has_value();
    trace.requests = network.requests();
    return trace;
  }
};

std::vector<std::string> Addresses(const std::vector<FakeCollectNetwork::Request>& requests) {
  std::vector<std::string> out;
  for (const auto& r : requests)
    out.push_back(std::to_string(static_cast<int>(r.via)) + " " + r.address + " " + r.method + " " + r.body + " " +
                  r.extraHeaders);
  return out;
}

TEST_P(PrefetchFixture, SameRequestsLinesAndCheckPointsAsOneAfterAnother) {
  const Trace sequential = collect(RequestOverlap::Sequential);
  const Trace overlapped = collect(RequestOverlap::Overlapped);
  ASSERT_TRUE(sequential.gaveRow);
  EXPECT_TRUE(overlapped.gaveRow);
  EXPECT_EQ(overlapped.log, sequential.log);

  std::vector<std::string> seq = Addresses(sequential.requests), ovl = Addresses(overlapped.requests);
  std::sort(seq.begin(), seq.end());
  std::sort(ovl.begin(), ovl.end());
  EXPECT_EQ(ovl, seq);

  // The requests are sent ahead behind one check point of their own, at the
  // step where the first of them is due; every step still has its check
  // point, with the same lines written before it.
  ASSERT_EQ(overlapped.logAtCheckPoints.size(), sequential.logAtCheckPoints.size() + 1);
  std::vector<std::vector<std::string>> steps = overlapped.logAtCheckPoints;
  ASSERT_EQ(steps[1], steps[2]);
  steps.erase(steps.begin() + 1);
  EXPECT_EQ(steps, sequential.logAtCheckPoints);
}

bool SentAhead(const std::string& address) {
  // The main pictures and the swatches go out with the services.
  for (const char* host :
       {"//detail.test/", "//props.test/", "//stock.test/", "//desc.test/", "//cdn.test/", "//img.test/"})
    if (address.find(host) != std::string::npos) return true;
  return false;
}

// A stop at any step acts before that step's answer is used: the item ends
// with the same lines as one that sends its requests one after another, and
// nothing the steps send themselves goes out beyond what that one sent.
TEST_P(PrefetchFixture, StopAtAnyStepEndsTheItemAsOneAfterAnother) {
  const std::size_t checkPoints = collect(RequestOverlap::Sequential).logAtCheckPoints.size();
  ASSERT_GT(checkPoints, 4u);
  for (int stopAt = 2; stopAt <= static_cast<int>(checkPoints); ++stopAt) {
    SCOPED_TRACE("stop at step check point " + std::to_string(stopAt));
    const Trace sequential = collect(RequestOverlap::Sequential, stopAt);
    // The overlapped item has one more check point, right before the first
    // step's own: a stop there sends nothing ahead.
    const Trace overlapped = collect(RequestOverlap::Overlapped, stopAt == 2 ? 2 : stopAt + 1);
    EXPECT_FALSE(sequential.gaveRow);
    EXPECT_FALSE(overlapped.gaveRow);
    EXPECT_EQ(overlapped.log, sequential.log);
    const std::vector<std::string> sent = Addresses(sequential.requests);
    for (const auto& r : overlapped.requests) {
      if (SentAhead(r.address)) continue;
      const std::string text = Addresses({r}).front();
      EXPECT_NE(std::find(sent.begin(), sent.end(), text), sent.end()) << text;
    }
    if (stopAt == 2) {
      EXPECT_EQ(overlapped.requests.size(), sequential.requests.size());
    }
  }
}

// The run's stop ends the transfers sent ahead while the step waits for the
// first of them: the item ends as stopped, nothing more is sent, and no
// transfer is left behind.
TEST_P(PrefetchFixture, StopEndsTheTransfersSentAhead) {
  const Item& item = GetParam();
  test::StallingCollectNetwork network({{"http://open.test/", item.answer}});
  std::vector<std::string> log;
  FixedClock clock{{2015, 8, 13, 9, 5, 7, 0}};
  CollectEnvironment env(
      network, [&log](std::string_view m) { log.emplace_back(m); }, [] { return true; }, clock);
  test::TempDir dir;
  CategoryPropsCache cache{dir.path() / "options"};
  CollectItemSetup setup;
  setup.endpoints = test::TestHosts();
  setup.picFolder = PathToGbk(dir.path() / "pics");
  setup.categoryCache = &cache;
  const ServiceCredential credential{"key00012", SecretText("sec")};
  const ItemJob job{{2, 3, 7}, item.id, &credential};

  const std::size_t ahead =
      AnswerDependentRequests({item.answer, IsMallAnswer(item.answer), ExtractCategoryId(item.answer), item.id},
                              setup.endpoints, &cache)
          .size();
  ASSERT_GE(ahead, 3u);
  // With the main pictures the answer names.
  const std::size_t pictures = ItemPictureRequests(item.answer, IsMallAnswer(item.answer)).size();
  ASSERT_GE(pictures, 1u);
  CollectedItem result;
  std::thread worker([&] { result = CollectItem(job, setup, env); });
  network.waitForStalled(ahead + pictures);
  const std::size_t sentBeforeStop = network.started().size();
  network.stopTransfers();
  worker.join();

  EXPECT_FALSE(result.row.has_value());
  EXPECT_EQ(result.failedStep, FailedStep::Stopped);
  EXPECT_EQ(sentBeforeStop, ahead + pictures + 1);  // the item data, then everything sent ahead
  EXPECT_EQ(network.started().size(), sentBeforeStop);
  EXPECT_EQ(network.stalled(), 0u);
  EXPECT_EQ(log.size(), 1u);  // the item's first line only: no answer was used
}

INSTANTIATE_TEST_SUITE_P(Items, PrefetchFixture, ::testing::ValuesIn(kItems),
                         [](const auto& info) { return std::string(info.param.name); });

// The requests an answer leads to, through the steps' own address functions.
TEST(AnswerDependentRequests, FollowTheAnswerAndTheCache) {
  test::TempDir dir;
  CategoryPropsCache cache{dir.path() / "options"};
  const EndpointSettings hosts = test::TestHosts();
  const std::string stockAnswer = "x b=\"//stock.test/sib.htm?itemId=42\" y";
  using V = ItemRequest::Via;
  const std::string mobile = "http://detail.test/cache/wdetail/5.0/?id=42";
  const std::string props = "http://props.test/apitools/ajax_props.do?act=props&cid=50000671";
  const std::string wdesc = "http://detail.test/cache/wdesc/5.0?id=42";
  const std::string cdn =
      "http://cdn.test/cache/mtop.wdetail.getItemDescx/4.1/?data=%7B%22item_num_id%22%3A%2242%22%7D";

  const std::vector<ItemRequest> ordinary =
      AnswerDependentRequests({stockAnswer, false, "50000671", "42"}, hosts, &cache);
  ASSERT_EQ(ordinary.size(), 5u);
  EXPECT_EQ(ordinary[0], (ItemRequest{V::Download, mobile, {}, {}}));
  EXPECT_EQ(ordinary[1], (ItemRequest{V::Download, props, {}, "50000671"}));
  EXPECT_EQ(ordinary[2].via, V::Page);
  EXPECT_EQ(ordinary[2].address, "https://stock.test/sib.htm?itemId=42");
  EXPECT_NE(ordinary[2].extraHeaders.find("Host: stock.test\r\n"), std::string::npos);
  EXPECT_EQ(ordinary[3], (ItemRequest{V::Download, wdesc, {}, {}}));
  EXPECT_EQ(ordinary[4], (ItemRequest{V::Download, cdn, {}, {}}));

  // A cached category, a category id that is not one, a mall item without
  // a description address and without stock.
  ASSERT_TRUE(cache.write("50000671", R"({"cid":50000671,"props":[],"values":[]})"));
  EXPECT_EQ(AnswerDependentRequests({stockAnswer, false, "50000671", "42"}, hosts, &cache).size(), 4u);
  const std::vector<ItemRequest> mall = AnswerDependentRequests({stockAnswer, true, "x/../1", "42"}, hosts, &cache);
  ASSERT_EQ(mall.size(), 2u);
  EXPECT_EQ(mall[0].address, mobile);
  EXPECT_EQ(mall[1].address, cdn);
}

// Workers that need the same category's definitions at once share one
// request and each get its answer; a request that failed is made again by
// the next item that needs them, and another category has its own.
TEST(ItemPrefetch, OneRequestForACategoryHoweverManyItemsNeedIt) {
  test::TempDir dir;
  CategoryPropsCache cache{dir.path() / "options"};
  FakeCollectNetwork network;
  const std::string props = "http://props.test/apitools/ajax_props.do?act=props&cid=";
  const std::string definitions = R"({"props":[],"values":[]})";
  network.answer(props + "1", definitions);
  network.fail(props + "2", TransferFailure::Network);
  network.answer(props + "3", definitions);
  // The answers wait until every item has started: the items need them at once.
  std::atomic<bool> allStarted{false};
  network.onRequest([&allStarted](const FakeCollectNetwork::Request&) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!allStarted && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  });
  const struct {
    const char* cid;
    int items;
    int requests;  // made for that category
    bool ok;
  } cases[] = {{"1", 5, 1, true}, {"2", 3, 3, false}, {"3", 2, 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("category ") + c.cid);
    const ItemRequest request{ItemRequest::Via::Download, props + c.cid, {}, c.cid};
    std::vector<std::unique_ptr<ItemPrefetch>> items;
    allStarted = !c.ok;
    for (int i = 0; i < c.items; ++i) {
      items.push_back(std::make_unique<ItemPrefetch>(network, &cache));
      items.back()->start(request);
      // A failed request is over before the next item asks.
      if (!c.ok) {
        EXPECT_FALSE(items.back()->download(request.address, {}, {}, AnswerKind::Service).ok());
      }
    }
    allStarted = true;
    if (c.ok) {
      for (auto& item : items) {
        const TransferOutcome outcome = item->download(request.address, {}, {}, AnswerKind::Service);
        EXPECT_TRUE(outcome.ok());
        EXPECT_EQ(outcome.body, definitions);
      }
    }
    EXPECT_EQ(network.count(request.address), c.requests);
  }
}

}  // namespace
}  // namespace jhc
