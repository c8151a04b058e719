// Marker extraction and pattern matching over a page of the size the
// marketplace serves (about 300 KB of GBK with Chinese text and markup).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "text/all_texts_between.hpp"
#include "text/pattern_matcher.hpp"
#include "text/text_between.hpp"

namespace {

const std::string& Page() {
  static const std::string page = [] {
    std::string p = "<html><head><title>店铺首页</title></head><body>\r\n";
    int i = 0;
    while (p.size() < 300 * 1024) {
      p += "<div class=\"item\"><a href=\"http://item.example/item.htm?id=" + std::to_string(100000 + i) +
           "\">新款羊毛衫女装　秋冬加厚 " + std::to_string(i) + "</a><img src=\"http://img.example/p" +
           std::to_string(i) + ".jpg\"/><span class=\"price\">" + std::to_string(50 + i % 400) + ".00</span></div>\r\n";
      ++i;
    }
    // The markers the callers look for sit at the end, the worst case for a search.
    p += "\"title\":\"羊毛衫\"<desc>end</desc></body></html>";
    return p;
  }();
  return page;
}

void BM_TextBetween(benchmark::State& state) {
  const std::string& page = Page();
  for (auto _ : state) benchmark::DoNotOptimize(jhc::TextBetween(page, "<DESC>", "</desc>"));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_TextBetween);

void BM_TextBetweenCaseSensitive(benchmark::State& state) {
  const std::string& page = Page();
  for (auto _ : state) benchmark::DoNotOptimize(jhc::TextBetween(page, "<desc>", "</desc>", jhc::Case::Sensitive));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_TextBetweenCaseSensitive);

void BM_AllTextsBetween(benchmark::State& state) {
  const std::string& page = Page();
  std::vector<std::string> out;
  for (auto _ : state) benchmark::DoNotOptimize(jhc::AllTextsBetween(page, "<img src=\"", "\"", out));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
  state.counters["matches"] = static_cast<double>(out.size());
}
BENCHMARK(BM_AllTextsBetween);

void BM_PatternMatcher(benchmark::State& state) {
  const std::string& page = Page();
  jhc::PatternMatcher m;
  m.create("id=(\\d+)\">(.*?)</a>");
  int n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(n = m.execute(page));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
  state.counters["matches"] = n;
}
BENCHMARK(BM_PatternMatcher);

// Creating a matcher as the per-item steps do, then one execution on a short
// answer: with the pattern seen before (arg 1) and with a pattern never seen
// (arg 0, which pays for the compilation).
void BM_PatternCreateAndExecute(benchmark::State& state) {
  const std::string answer = "{\"name\":\"颜色分类\",\"value\":\"红色\"},{\"name\":\"尺码\",\"value\":\"M\"}";
  const bool seen = state.range(0) == 1;
  long round = 0;
  int n = 0;
  for (auto _ : state) {
    jhc::PatternMatcher m;
    const std::string tail = seen ? std::string() : "|x" + std::to_string(round++);
    m.create(R"re(\{"name":"(.*?)","value":"(.*?)"\})re" + tail);
    benchmark::DoNotOptimize(n = m.execute(answer));
  }
  state.counters["matches"] = n;
}
BENCHMARK(BM_PatternCreateAndExecute)->Arg(0)->Arg(1);

}  // namespace
