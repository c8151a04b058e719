// An item's pictures sent a few at a time ahead of the steps: the steps
// still take them one by one in their order, so the lines, the file names
// and the cells are those of one picture after another; skipped pictures
// are never asked for; a stop starts none of those still waiting and ends
// those under way.
#include "collect/picture_queue.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "collect/collect_item.hpp"
#include "collect/item_pictures.hpp"
#include "collect/picture_type.hpp"
#include "support/collect_counting_network.hpp"
#include "support/collect_fake_network.hpp"
#include "support/collect_stalling_network.hpp"
#include "support/collect_test_hosts.hpp"
#include "support/temp_dir.hpp"
#include "support/text_fixed_clock.hpp"
#include "text/fs_path.hpp"
#include "text/replace_many.hpp"

namespace jhc {
namespace {

using test::FakeCollectNetwork;
using test::kTestJpeg;
using test::Utf8;
using Via = FakeCollectNetwork::Via;

const std::string kPng = std::string("\x89PNG\r\n\x1A\n", 8) + "png";
const std::string kUnknownType = std::string("\x12\x34\x56\x78\x9A", 5) + "raw";

std::string Swatch(const char* dataValue, const char* picture) {
  return std::string("<li data-value=\"") + dataValue + "\" title=\"x\">\r\n<a href=\"#\" style=\"background:url(" +
         picture + "_30x30.jpg) center no-repeat;\">";
}

// An ordinary item with three main pictures (one twice, one that stays
// empty), two swatches, description pictures in image tags (one off the
// marketplace's picture space, one failing, one of unknown type), in the
// mobile description (one the description has too) and as a background.
std::string ItemAnswer() {
  std::string answer =
      "?cat=item%5f50000671&x price:59.00, "
      "<img data-src=\"//img.taobao.test/m1.jpg_50x50.jpg\"><img data-src=\"//img.taobao.test/m2.jpg_50x50.jpg\">"
      "<img data-src=\"//img.taobao.test/m1.jpg_50x50.jpg\"><img data-src=\"//img.taobao.test/empty.jpg_50x50.jpg\">" +
      Swatch("1627207:28320", "//img.taobao.test/s1.jpg") + Swatch("1627207:28321", "//img.taobao.test/s2.jpg");
  answer.resize(5000, ' ');
  return answer + "\"title\":\"普通宝贝\"";
}

const char* const kDescription =
    "tfsContent : '<p><img src=\"//img.taobao.test/d1.jpg\"><img src=\"http://other.test/d2.jpg\">"
    "<img src=\"//img.taobao.test/d3.png\"><img src=\"//img.taobao.test/gone.gif\">"
    "<img src=\"//img.taobao.test/odd.bin\"></p><table background=\"//img.taobao.test/bg.jpg\"></table>',";

struct Outcome {
  std::vector<std::string> log;
  ItemRecord record;
  std::map<std::string, std::string> files;  // path under the picture folder, bytes
  std::vector<FakeCollectNetwork::Request> requests;
  bool sentTogether = false;  // the first picture saw the fourth one asked for
};

std::vector<std::string> PictureAddresses(const std::vector<FakeCollectNetwork::Request>& requests) {
  std::vector<std::string> out;
  for (const auto& r : requests)
    if (r.address.find("img.taobao.test") != std::string::npos || r.address.find("other.test") != std::string::npos)
      out.push_back(std::to_string(static_cast<int>(r.via)) + " " + r.address);
  return out;
}

struct Collect {
  RequestOverlap pictures = RequestOverlap::Overlapped;
  PictureMode mode = PictureMode::All;
  PictureFailureMode failure = PictureFailureMode::RetryThenRemove;
};

Outcome CollectOne(const Collect& how) {
  test::TempDir dir;
  CategoryPropsCache cache{dir.path() / "options"};
  FakeCollectNetwork network;
  const std::string answer = ItemAnswer();
  std::mutex mutex;
  std::condition_variable seen;
  bool gated = false;
  Outcome out;
  network.onRequest([&](const FakeCollectNetwork::Request& r) {
    if (r.address.rfind("http://open.test/router/rest?", 0) == 0) network.answer(r.address, answer);
    if (how.pictures == RequestOverlap::Sequential) return;
    // The first picture answers only once the fourth has been asked for:
    // they are under way together, and come back out of order.
    std::unique_lock lock(mutex);
    seen.notify_all();
    if (PictureAddresses({r}).empty() || gated) return;
    gated = true;
    out.sentTogether =
        seen.wait_for(lock, std::chrono::seconds(5), [&] { return PictureAddresses(network.requests()).size() >= 4; });
  });
  network.answer("http://detail.test/cache/wdetail/5.0/?id=42", Utf8(u8R"({"props":[],"descInfo":1})"));
  network.answer("http://detail.test/cache/wdesc/5.0?id=42", kDescription);
  network.answer(
      "http://cdn.test/cache/mtop.wdetail.getItemDescx/4.1/?data=%7B%22item_num_id%22%3A%2242%22%7D",
      Utf8(u8R"({"data":{"pages":["<img>//img.taobao.test/w1.jpg</img>","<img>//img.taobao.test/d1.jpg</img>"]}})"));
  for (const char* p : {"m1.jpg", "m2.jpg", "s1.jpg", "s2.jpg", "d1.jpg", "w1.jpg", "bg.jpg"})
    network.answer(std::string("http://img.taobao.test/") + p, kTestJpeg + p);
  network.answer("http://img.taobao.test/d3.png", kPng);
  network.answer("http://img.taobao.test/empty.jpg", "");
  network.answer("http://img.taobao.test/gone.gif", std::string(PlaceholderPicture()));
  network.answer("http://img.taobao.test/odd.bin", kUnknownType);
  network.answer("http://other.test/d2.jpg", kTestJpeg + "other");

  // Every line moves the clock on, so each name tells which lines came before it.
  FixedClock clock{{2015, 8, 13, 9, 5, 7, 0}};
  int lines = 0;
  CollectEnvironment env(
      network,
      [&](std::string_view m) {
        out.log.emplace_back(m);
        ++lines;
        clock.set({2015, 8, 13, 9, lines / 60 % 60, lines % 60, lines * 7 % 1000});
      },
      [] { return true; }, clock);
  CollectItemSetup setup;
  setup.endpoints = test::TestHosts();
  setup.picFolder = PathToGbk(dir.path() / "pics");
  std::filesystem::create_directories(dir.path() / "pics");
  setup.categoryCache = &cache;
  setup.applied = [&how] { return AppliedSettings{how.mode, how.failure, PackageLayout::V5X}; };
  setup.pictureOverlap = how.pictures;
  const ServiceCredential credential{"key00012", SecretText("sec")};
  const ItemJob job{{2, 3, 7}, "42", &credential};
  EXPECT_TRUE(CollectItemRecord(job, setup, env, out.record));
  // Each run has a folder of its own.
  const std::string folder = PathToGbk(dir.path());
  out.record.description = ReplaceMany(out.record.description, {{folder, "<dir>"}});
  out.record.wirelessDesc = ReplaceMany(out.record.wirelessDesc, {{folder, "<dir>"}});
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path() / "pics"))
    if (entry.is_regular_file())
      out.files[std::filesystem::relative(entry.path(), dir.path()).generic_string()] =
          test::ReadFileBytes(entry.path());
  out.requests = network.requests();
  return out;
}

TEST(PictureQueue, PicturesSentTogetherGiveTheLinesNamesAndCellsOfOneByOne) {
  const Collect cases[] = {
      {RequestOverlap::Overlapped, PictureMode::All, PictureFailureMode::RetryThenRemove},
      {RequestOverlap::Overlapped, PictureMode::All, PictureFailureMode::Remove},
      {RequestOverlap::Overlapped, PictureMode::PictureSpaceOnly, PictureFailureMode::Keep},
      {RequestOverlap::Overlapped, PictureMode::None, PictureFailureMode::RetryThenRemove},
  };
  for (const Collect& together : cases) {
    SCOPED_TRACE("picture mode " + std::to_string(static_cast<int>(together.mode)) + ", failure mode " +
                 std::to_string(static_cast<int>(together.failure)));
    Collect oneByOne = together;
    oneByOne.pictures = RequestOverlap::Sequential;
    const Outcome seq = CollectOne(oneByOne);
    const Outcome ovl = CollectOne(together);
    EXPECT_TRUE(ovl.sentTogether);
    EXPECT_EQ(ovl.log, seq.log);
    EXPECT_EQ(ovl.record.pictureList, seq.record.pictureList);
    EXPECT_EQ(ovl.record.description, seq.record.description);
    EXPECT_EQ(ovl.record.wirelessDesc, seq.record.wirelessDesc);
    EXPECT_EQ(ovl.files, seq.files);
    // The same requests, retries and second tries included.
    std::vector<std::string> a = PictureAddresses(seq.requests), b = PictureAddresses(ovl.requests);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(b, a);
    // Names differ with every line before them, so these runs named each
    // picture after the same lines.
    EXPECT_EQ(std::count(seq.record.pictureList.begin(), seq.record.pictureList.end(), ';'), 5);
    EXPECT_GE(seq.files.size(), 5u);
  }
}

TEST(PictureQueue, SkippedPicturesAreNeverAskedFor) {
  const Outcome spaceOnly = CollectOne({RequestOverlap::Overlapped, PictureMode::PictureSpaceOnly});
  for (const std::string& r : PictureAddresses(spaceOnly.requests)) EXPECT_EQ(r.find("other.test"), std::string::npos);
  EXPECT_NE(std::find(spaceOnly.log.begin(), spaceOnly.log.end(),
                      " 线程：2  正在下载第:3/7 个宝贝 描述图片 2/5  非淘宝空间图片 已跳过\r\n"),
            spaceOnly.log.end());

  const Outcome none = CollectOne({RequestOverlap::Overlapped, PictureMode::None});
  std::vector<std::string> asked = PictureAddresses(none.requests);
  std::sort(asked.begin(), asked.end());
  // The main pictures (the empty one twice) and the swatches only.
  const std::string d = std::to_string(static_cast<int>(Via::Download)) + " http://img.taobao.test/";
  EXPECT_EQ(asked, (std::vector<std::string>{d + "empty.jpg", d + "empty.jpg", d + "m1.jpg", d + "m1.jpg", d + "m2.jpg",
                                             d + "s1.jpg", d + "s2.jpg"}));
}

// A stop while the pictures are under way: those under way end at once, the
// rest are never started, the item gives no row and no transfer is left.
TEST(PictureQueue, StopEndsThePicturesUnderWayAndStartsNoMore) {
  const std::string answer = ItemAnswer();
  test::StallingCollectNetwork network({{"http://open.test/", answer},
                                        {"http://detail.test/cache/wdetail/", "{\"props\":[]}"},
                                        {"http://detail.test/cache/wdesc/", kDescription},
                                        {"http://cdn.test/", "{}"},
                                        {"http://props.test/", "{}"}});
  std::vector<std::string> log;
  FixedClock clock{{2015, 8, 13, 9, 5, 7, 0}};
  CollectEnvironment env(
      network, [&log](std::string_view m) { log.emplace_back(m); }, [] { return true; }, clock);
  test::TempDir dir;
  CategoryPropsCache cache{dir.path() / "options"};
  CollectItemSetup setup;
  setup.endpoints = test::TestHosts();
  setup.picFolder = PathToGbk(dir.path() / "pics");
  std::filesystem::create_directories(dir.path() / "pics");
  setup.categoryCache = &cache;
  setup.applied = [] { return AppliedSettings{PictureMode::All, PictureFailureMode::RetryThenRemove}; };
  const ServiceCredential credential{"key00012", SecretText("sec")};
  const ItemJob job{{2, 3, 7}, "42", &credential};

  CollectedItem result;
  std::thread worker([&] { result = CollectItem(job, setup, env); });
  // A window of main pictures and swatches from the answer, then the first
  // description picture the step waits for.
  network.waitForStalled(kPicturesAtOnce + 1);
  const std::vector<std::string> startedBeforeStop = network.started();
  network.stopTransfers();
  worker.join();

  EXPECT_FALSE(result.row.has_value());
  EXPECT_EQ(result.failedStep, FailedStep::Stopped);
  EXPECT_EQ(network.stalled(), 0u);
  EXPECT_EQ(network.started(), startedBeforeStop);
  std::vector<std::string> pictures;
  for (const std::string& address : startedBeforeStop)
    if (address.find("img.taobao.test") != std::string::npos || address.find("other.test") != std::string::npos)
      pictures.push_back(address);
  // The first window of the answer's pictures in the steps' order, and the
  // description picture taken first; nothing after them.
  std::vector<std::string> expected;
  for (const PictureRequest& r : ItemPictureRequests(answer, false))
    if (expected.size() < kPicturesAtOnce) expected.push_back(r.address);
  expected.push_back("http://img.taobao.test/d1.jpg");
  std::sort(pictures.begin(), pictures.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(pictures, expected);
}

// The steps' check point is where a pause holds the worker: the queue starts
// pictures only behind one (the answer's window with the services, more
// when a step takes one), so while the worker waits there the pictures
// under way come in and no further one goes out; a stop given there starts
// none.
TEST(PictureQueue, CheckPointHoldsThePicturesNotYetStarted) {
  FakeCollectNetwork fake;
  test::CountingCollectNetwork network(fake);
  const std::string answer = ItemAnswer();
  fake.onRequest([&](const FakeCollectNetwork::Request& r) {
    if (r.address.rfind("http://open.test/router/rest?", 0) == 0) fake.answer(r.address, answer);
  });
  fake.answer("http://detail.test/cache/wdesc/5.0?id=42", kDescription);
  for (const char* p : {"d1.jpg", "d3.png"}) fake.answer(std::string("http://img.taobao.test/") + p, kTestJpeg + p);
  const auto picturesAsked = [&] { return PictureAddresses(fake.requests()).size(); };

  // At each check point from the first picture's on: wait as a pause would
  // until nothing is under way, and count the pictures asked for by then.
  std::vector<std::size_t> askedAtCheckPoints;
  bool inPictures = false;
  const std::size_t stopAt = 3;
  FixedClock clock{{2015, 8, 13, 9, 5, 7, 0}};
  CollectEnvironment env(
      network,
      [&](std::string_view m) {
        if (std::string(m).find("描述图片 1/") != std::string::npos) inPictures = true;
      },
      [&] {
        if (!inPictures) return true;
        // A thread of the queue may not have reached the network yet: wait
        // for those it should have started, then until nothing is under way.
        const std::size_t expected = askedAtCheckPoints.empty() ? kPicturesAtOnce : 2 * kPicturesAtOnce;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (picturesAsked() < expected && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        EXPECT_TRUE(network.waitUntilIdle(std::chrono::seconds(5)));
        askedAtCheckPoints.push_back(picturesAsked());
        return askedAtCheckPoints.size() < stopAt;
      },
      clock);
  test::TempDir dir;
  CategoryPropsCache cache{dir.path() / "options"};
  CollectItemSetup setup;
  setup.endpoints = test::TestHosts();
  setup.picFolder = PathToGbk(dir.path() / "pics");
  std::filesystem::create_directories(dir.path() / "pics");
  setup.categoryCache = &cache;
  setup.applied = [] { return AppliedSettings{PictureMode::All, PictureFailureMode::Keep}; };
  const ServiceCredential credential{"key00012", SecretText("sec")};
  const ItemJob job{{2, 3, 7}, "42", &credential};
  const CollectedItem result = CollectItem(job, setup, env);

  EXPECT_EQ(result.failedStep, FailedStep::Stopped);
  // By the first description picture's own check point the answer's window
  // had gone out; taking it started a new window with it (those in had left
  // the old one) — or after it, when the taken picture had come in before the
  // window was counted; the next picture's check points found those in and
  // nothing more; the stop at the third started none.
  ASSERT_EQ(askedAtCheckPoints.size(), stopAt);
  EXPECT_EQ(askedAtCheckPoints[0], kPicturesAtOnce);
  EXPECT_GE(askedAtCheckPoints[1], 2 * kPicturesAtOnce);
  EXPECT_LE(askedAtCheckPoints[1], 2 * kPicturesAtOnce + 1);
  EXPECT_EQ(askedAtCheckPoints[2], askedAtCheckPoints[1]);
  EXPECT_EQ(picturesAsked(), askedAtCheckPoints[1]);
}

// The queue alone: only the request it holds next is taken; anything else
// (a retry, a request it does not hold) is left to the caller.
TEST(PictureQueue, HandsOutOnlyTheRequestItHoldsNext) {
  FakeCollectNetwork network;
  network.answer("http://p/1", "one");
  network.answer("http://p/2", "two");
  network.answer("http://p/3", "three");
  using V = PictureRequest::Via;
  PictureQueue queue(network, 2);
  queue.add({{V::Download, "http://p/1"}, {V::Download, "http://p/1"}, {V::Download, "http://p/3"}, {V::Download, ""}});
  EXPECT_EQ(queue.waiting(), 3u);
  EXPECT_FALSE(queue.take({V::Download, "http://p/3"}).has_value());
  EXPECT_FALSE(queue.take({V::HttpObject, "http://p/1"}).has_value());
  EXPECT_TRUE(network.requests().empty());

  const auto first = queue.take({V::Download, "http://p/1"});
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->body, "one");
  queue.addNext({{V::HttpObject, "http://p/2"}});
  EXPECT_FALSE(queue.take({V::Download, "http://p/1"}).has_value());
  const auto second = queue.take({V::HttpObject, "http://p/2"});
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->body, "two");
  EXPECT_EQ(queue.take({V::Download, "http://p/1"})->body, "one");
  EXPECT_EQ(queue.take({V::Download, "http://p/3"})->body, "three");
  EXPECT_EQ(queue.waiting(), 0u);
  EXPECT_EQ(network.requests().size(), 4u);
}

// A picture sent again by the step does not hold the queue: the window the
// answered ones left goes out beside the retry, behind its check point.
TEST(PictureQueue, ARetryStartsTheNextOnesBesideIt) {
  FakeCollectNetwork fake;
  test::CountingCollectNetwork network(fake);
  for (const char* p : {"http://p/1", "http://p/2", "http://p/3", "http://p/4", "http://p/5"}) fake.answer(p, p);
  // The first answers only once the second is asked for: both are under way
  // when the window is filled.
  fake.onRequest([&fake](const FakeCollectNetwork::Request& r) {
    if (r.address != "http://p/1") return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (fake.requests().size() < 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  });
  using V = PictureRequest::Via;
  PictureQueue queue(network, 2);
  queue.add({{V::Download, "http://p/1"},
             {V::Download, "http://p/2"},
             {V::Download, "http://p/3"},
             {V::Download, "http://p/4"},
             {V::Download, "http://p/5"}});
  int checkPoints = 0;
  CollectEnvironment env(
      network, [](std::string_view) {}, [&] { return ++checkPoints > 0; });
  const PictureQueueRoute route(env, &queue);
  const auto asked = [&] {
    std::vector<std::string> out;
    for (const auto& r : fake.requests()) out.push_back(r.address);
    std::sort(out.begin(), out.end());
    return out;
  };

  EXPECT_EQ(env.picture({V::Download, "http://p/1"}).body, "http://p/1");
  ASSERT_TRUE(network.waitUntilIdle(std::chrono::seconds(5)));
  EXPECT_EQ(asked(), (std::vector<std::string>{"http://p/1", "http://p/2"}));
  // The retry's own check point, then the next window with it.
  const int before = checkPoints;
  EXPECT_EQ(env.download("http://p/1", {}, {}, AnswerKind::Picture).body, "http://p/1");
  EXPECT_EQ(checkPoints, before + 1);
  ASSERT_TRUE(network.waitUntilIdle(std::chrono::seconds(5)));
  EXPECT_EQ(asked(), (std::vector<std::string>{"http://p/1", "http://p/1", "http://p/2", "http://p/3", "http://p/4"}));
  EXPECT_EQ(queue.underWay(), 0u);
  // Those come from the queue in order, each asked once.
  for (const char* p : {"http://p/2", "http://p/3", "http://p/4", "http://p/5"})
    EXPECT_EQ(env.picture({V::Download, p}).body, p);
  EXPECT_EQ(fake.count("http://p/3"), 1);
  EXPECT_EQ(fake.count("http://p/5"), 1);
}

}  // namespace
}  // namespace jhc
