// Laying out and finishing a large package: 500 items with 40 KB
// descriptions, the size of a big shop run.
#include <benchmark/benchmark.h>

#include <string>

#include "package/package_row.hpp"

namespace {

jhc::ItemRecord BigRecord() {
  jhc::ItemRecord r;
  r.itemId = "520000000001";
  r.title = "纯棉T恤 夏季新款 宽松百搭";
  r.cid = "50000671";
  r.province = "浙江";
  r.city = "杭州";
  r.price = "59.00";
  r.quantity = "120";
  r.cateProps = "20000:3275069;1627207:28320;1627207:28341;";
  std::string description;
  while (description.size() < 40000) description += "<p style=\"\"margin:0\"\"><img src=\"\"a.jpg\"\">说明文字</p>";
  r.description = description;
  r.pictureList = "0123456789abcdef0123456789abcdef:1:0:|;";
  r.skuProps = "59.00:60::1627207:28341;20509:28315;;";
  return r;
}

void BM_AssembleRow(benchmark::State& state) {
  const jhc::ItemRecord r = BigRecord();
  for (auto _ : state) benchmark::DoNotOptimize(jhc::AssemblePackageRow(r, jhc::PackageLayout::V5X, "127.0.0.1:8080"));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(r.description.size()));
}
BENCHMARK(BM_AssembleRow);

// The whole file of 500 rows in the layout given (4, 5 or 6, the current
// layout, whose GBK text becomes UTF-16LE).
void BM_PackageFileText500Rows(benchmark::State& state) {
  const auto layout = static_cast<jhc::PackageLayout>(state.range(0));
  const std::string row = jhc::AssemblePackageRow(BigRecord(), layout, "127.0.0.1:8080")->text;
  std::string rows;
  for (int i = 0; i < 500; ++i) rows += row;
  for (auto _ : state) benchmark::DoNotOptimize(jhc::PackageFileText(rows, layout));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(rows.size()));
}
BENCHMARK(BM_PackageFileText500Rows)
    ->Arg(static_cast<int>(jhc::PackageLayout::V5X))
    ->Arg(static_cast<int>(jhc::PackageLayout::Current))
    ->Unit(benchmark::kMillisecond);

}  // namespace
