// The skin library's costs at start-up and per slider release: mapping the
// embedded image from memory (and unmapping it), and one re-tint through the
// library with its palette handed to the host.
#include <benchmark/benchmark.h>

#include "peloader/mapped_skin_host.hpp"
#include "skin/skin_data.hpp"

namespace {

using namespace jhc;

class DiscardingLooks final : public SkinLooks {
 public:
  void SetPalette(std::span<const std::uint32_t> argb) override { benchmark::DoNotOptimize(argb.data()); }
  void SetFrame(void*, const JhcSkinFrame&) override {}
  void Detach(void*) override {}
  void SetPainter(JhcSkinPainter) override {}
  void Repaint() override {}
};

void MapAndUnmapSkinLibrary(benchmark::State& state) {
  if (EmbeddedSkinLibrary().empty()) {
    state.SkipWithError("built without the skin library");
    return;
  }
  static DiscardingLooks looks;
  ScopedSkinLooks scope(looks);
  for (auto _ : state) {
    auto result = MapLibrary(EmbeddedSkinLibrary(), SkinHostModule());
    benchmark::DoNotOptimize(result.module.get());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(EmbeddedSkinLibrary().size()));
}
BENCHMARK(MapAndUnmapSkinLibrary);

void RetintThroughTheLibrary(benchmark::State& state) {
  DiscardingLooks looks;
  MappedSkinHost host(EmbeddedSkinLibrary(), looks, [](SkinTarget) { return nullptr; });
  if (!host.mapped()) {
    state.SkipWithError("no skin library");
    return;
  }
  host.attachRes(std::as_bytes(EmbeddedSkinFile()), 0, 0, 0);
  int hue = 0;
  for (auto _ : state) {
    host.adjustHsv(hue++ % 361 - 180, -14, 10);
  }
}
BENCHMARK(RetintThroughTheLibrary);

}  // namespace
