// What a paint of the navigation bar costs: the whole bar drawn off-screen
// (background, separator, six buttons in their looks), and a hover sweep
// across the bar as the mouse makes it, each change followed by its paint.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QWindow>
#include <cstdlib>

#include "app/widgets/navigation_bar_widget.hpp"

namespace {

void BM_FullOffscreenPass(benchmark::State& state) {
  jhc::NavigationBar model;
  jhc::NavigationBarWidget bar(model);
  for (auto _ : state) {
    QImage frame = bar.renderBar();
    benchmark::DoNotOptimize(frame.constBits());
  }
}
BENCHMARK(BM_FullOffscreenPass)->Unit(benchmark::kMicrosecond);

// Every pixel column of the strip once, as mouse moves; only a hover change
// asks for a paint.
void BM_HoverSweep(benchmark::State& state) {
  jhc::NavigationBar model;
  jhc::NavigationBarWidget bar(model);
  bar.show();
  while (!bar.windowHandle() || !bar.windowHandle()->isExposed()) QCoreApplication::processEvents();
  const int before = bar.offscreenPasses();
  for (auto _ : state) {
    for (int x = 0; x < jhc::NavigationBarGeometry::kStripWidth; ++x) {
      model.mouseMove(x + 0.5);
      QCoreApplication::processEvents();
    }
    model.mouseLeave();
  }
  state.counters["passes/sweep"] =
      benchmark::Counter(static_cast<double>(bar.offscreenPasses() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_HoverSweep)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
