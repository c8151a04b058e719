// How long one result page takes to read off: the cut and the pattern series
// on a page of the last layout, so the five earlier patterns fail first.
#include <benchmark/benchmark.h>

#include <string>

#include "itemlist/item_list_file.hpp"
#include "itemlist/listing_patterns.hpp"
#include "itemlist/xls_workbook.hpp"

namespace {

std::string LastLayoutPage(int items) {
  std::string page = "<html><head><title>店铺</title></head><body><div class=\"filter\">排序</div>";
  for (int i = 0; i < items; ++i) {
    const std::string id = std::to_string(520000000000 + i);
    page += "<div class=\"item\"><div class=\"pic\"><a target=\"_blank\" href=\"http://item.example/item.htm?id=" + id +
            "&amp;src=shop\"><img src=\"http://img.example/" + id +
            ".jpg\" alt=\"宝贝\"></a></div>\n"
            "<a class=\"permalink\" href=\"http://item.example/item.htm?id=" +
            id + "&from=list\" target=\"_blank\">春季新款女装连衣裙 " + id + "</a>\n<div class=\"price\"><strong>" +
            std::to_string(100 + i) + ".00 元</strong></div>" + std::string(2000, ' ') + "</div>\n";
  }
  page += "<div class=\"pager\">共 20 页，到第 <input> 页</div></body></html>";
  return page;
}

void BM_ReadResultPage(benchmark::State& state) {
  const std::string page = LastLayoutPage(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto items = jhc::ExtractListingItems(jhc::CutItemArea(page), "item.example");
    benchmark::DoNotOptimize(items);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_ReadResultPage)->Arg(20)->Arg(60)->Unit(benchmark::kMillisecond);

// A new-mall page of 40 items followed by many entries the link pattern must
// pass over (shop links without an item number): about 160 KB at arg 1000.
void BM_ReadPageWithOddEntries(benchmark::State& state) {
  std::string page = "<div class=\"filter\">排序</div>";
  for (int i = 0; i < 40; ++i)
    page +=
        "<div class=\"product\">\n<a class=\"item-name\" data-spm-anchor-id=\"a1z10.3\" "
        "href=\"//shop.example/item.htm?id=" +
        std::to_string(530000001000 + i) +
        "&rn=4f5e\" target=\"_blank\">宝贝</a>\n<p><span class=\"c-price\">10.00</span></p>\n</div>\n";
  for (int i = 0; i < state.range(0); ++i)
    page +=
        "<div class=\"product\">\n<a class=\"item-name\" data-spm-anchor-id=\"a1z10.3\" "
        "href=\"//shop.example/shop/view.htm?spm=" +
        std::to_string(i) + "\" target=\"_self\">广告</a>\n</div>\n";
  page += "<div class=\"pager\">到第</div>";
  std::size_t rows = 0;
  for (auto _ : state) {
    auto items = jhc::ExtractListingItems(jhc::CutItemArea(page), "item.example");
    rows = items.rows.size();
    benchmark::DoNotOptimize(items);
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_ReadPageWithOddEntries)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

std::vector<jhc::ItemRow> Rows(int n) {
  std::vector<jhc::ItemRow> rows;
  for (int i = 0; i < n; ++i)
    rows.push_back({"春季新款女装连衣裙 " + std::to_string(i), "99.00",
                    "http://item.example/item.htm?id=" + std::to_string(520000000000 + i), std::to_string(i)});
  return rows;
}

void BM_ListFileRoundTrip(benchmark::State& state) {
  const auto rows = Rows(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(jhc::ParseItemListFile(jhc::FormatItemListFile(rows)));
}
BENCHMARK(BM_ListFileRoundTrip)->Arg(10000);

void BM_Workbook(benchmark::State& state) {
  jhc::XlsSheet sheet;
  for (const auto& r : Rows(static_cast<int>(state.range(0)))) sheet.rows.push_back({r.title, r.price, r.address});
  for (auto _ : state) benchmark::DoNotOptimize(jhc::BuildXlsWorkbook(sheet));
}
BENCHMARK(BM_Workbook)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
