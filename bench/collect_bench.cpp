// Cost of the per-item pipeline on its own (the network answers at once from
// memory): how much of a 1000-item run is the collection's own work.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <mutex>

#include "collect/category_props.hpp"
#include "collect/collect_item.hpp"
#include "collect/item_data_service.hpp"
#include "support/text_fixed_clock.hpp"
#include "text/fs_path.hpp"

namespace {

using namespace jhc;

class MemoryNetwork final : public CollectNetwork {
 public:
  std::map<std::string, std::string, std::less<>> answers;
  std::string fallback;
  TransferOutcome download(std::string_view a, std::string_view, std::string_view, AnswerKind) override {
    return TransferOutcome::Success(find(a));
  }
  TransferOutcome page(std::string_view a, std::string_view) override { return TransferOutcome::Success(find(a)); }
  TransferOutcome httpObject(std::string_view a) override { return TransferOutcome::Success(find(a)); }

 private:
  std::string find(std::string_view a) const {
    auto it = answers.find(a);
    return it == answers.end() ? fallback : it->second;
  }
};

std::string Definitions(int properties, int values) {
  std::string c = "{\"props\":[";
  for (int p = 0; p < properties; ++p) {
    c += "{\"name\":\"属性" + std::to_string(p) +
         "\",\"parent_pid\":0,\"parent_vid\":0,\"pid\":" + std::to_string(1000 + p) + ",\"values\":[";
    for (int v = 0; v < values; ++v)
      c += "{\"name_alias\":\"值" + std::to_string(v) + "\",\"pid\":" + std::to_string(1000 + p) +
           ",\"prop_name\":\"属性" + std::to_string(p) +
           "\",\"sort_order\":0,\"status\":\"normal\",\"vid\":" + std::to_string(50000 + v) + "},";
    c += "]},";
  }
  return c + "]}";
}

std::string DetailProps(int properties) {
  std::string d;
  for (int p = 0; p < properties; ++p) d += "属性" + std::to_string(p) + ":值" + std::to_string(p % 7) + ";";
  return d;
}

void BM_MapDetailProps(benchmark::State& state) {
  const std::string definitions = Definitions(40, 30);
  const std::string props = DetailProps(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(MapDetailProps(props, definitions, "", true));
  state.SetLabel(std::to_string(definitions.size()) + " bytes of definitions");
}
BENCHMARK(BM_MapDetailProps)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);

// Values the category does not know, looked up on an item page of about 100 KB:
// the cost should grow with properties plus page, not with their product.
void BM_MapCustomValuesOnAPage(benchmark::State& state) {
  const int properties = static_cast<int>(state.range(0));
  const std::string definitions = Definitions(40, 30);
  std::string page;
  for (int i = 0; page.size() < 100 * 1024; ++i)
    page += "<li data-value=\"1627207:" + std::to_string(90000 + i) + "\" title=\"款式" + std::to_string(i) +
            "\">\r\n<a href=\"#\">\r\n<span>款式" + std::to_string(i) + "</span></a>\r\n</li>\r\n";
  std::string props;
  for (int p = 0; p < properties; ++p) props += "颜色分类:款式" + std::to_string(p * 3) + ";";
  for (auto _ : state) benchmark::DoNotOptimize(MapDetailProps(props, definitions, page, false));
  state.SetLabel(std::to_string(page.size()) + " bytes of page");
}
BENCHMARK(BM_MapCustomValuesOnAPage)->Arg(100)->Arg(800)->Unit(benchmark::kMillisecond);

void BM_CollectMallItem(benchmark::State& state) {
  std::string answer =
      "<title>天猫Tmall</title><p>卖点</p>?x=item%5f50010850&y "
      "<input name=\"region\" value=\"浙江杭州\">\"reservePrice\":\"99.00\",\"quantity\":5,"
      "\"descUrl\":\"//desc.bench/d.js\"";
  for (int i = 0; i < 5; ++i)
    answer += "<a href=\"#\"><img src=\"//img.bench/m" + std::to_string(i) + ".jpg_60x60q90.jpg\">";
  answer.resize(60000, ' ');
  answer += "\"title\":\"基准 宝贝\"";
  for (int i = 0; i < 20; ++i)
    answer += "\";1000:5000" + std::to_string(i) +
              ";\":{\"oversold\":false,\"price\":\"9.00\",\"priceCent\":900,"
              "\"skuId\":1,\"stock\":3}";
  std::string description = "var desc='";
  for (int i = 0; i < 10; ++i) description += "<p><img src=\"//img.bench/d" + std::to_string(i) + ".jpg\"></p>";
  description.append(20000, 'x');
  description += "';";

  MemoryNetwork network;
  network.fallback = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(20000, 'p');
  network.answers["http://desc.bench/d.js"] = description;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "jhc-collect-bench";
  std::filesystem::create_directories(folder / "options");
  std::filesystem::create_directories(folder / "pics");
  CategoryPropsCache cache(folder / "options");
  cache.write("50010850", Definitions(40, 30));

  CollectItemSetup setup;
  setup.endpoints.openPlatformHost = "open.bench";
  setup.picFolder = PathToGbk(folder / "pics");
  setup.categoryCache = &cache;
  setup.applied = [] { return AppliedSettings{PictureMode::All, PictureFailureMode::Keep, PackageLayout::V5X}; };
  setup.live = [] { return LiveOptions{}; };
  ServiceCredential credential{"bench012", SecretText("secret")};
  const ItemJob job{{1, 1, 1}, "530000000201", &credential};
  const FixedClock clock({2015, 8, 13, 9, 5, 7, 0});
  network.answers[BuildItemDataRequest(job.itemId, "bench012", "secret", setup.endpoints, clock).address] = answer;
  for (auto _ : state) {
    CollectEnvironment env(network, nullptr, nullptr, clock);
    ItemRecord record;
    CollectItemRecord(job, setup, env, record);
    benchmark::DoNotOptimize(record);
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_CollectMallItem)->Unit(benchmark::kMillisecond);

}  // namespace
