// Whole-file writes as the package makes them: a picture written without a
// flush of its own against one flushed on the spot, and the one flush of the
// folder that comes before the CSV. Runs in a folder under $TMPDIR (or /tmp);
// point TMPDIR at the disk that holds packages to measure that disk.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "io/file_io.hpp"
#include "text/fs_path.hpp"

namespace {

std::filesystem::path BenchFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::filesystem::path folder = std::filesystem::path(tmp ? tmp : "/tmp") / "jhc-fs-bench";
  std::filesystem::create_directories(folder);
  return folder;
}

void WritePictures(benchmark::State& state, jhc::Durability durability) {
  const std::filesystem::path folder = BenchFolder();
  const std::string picture(static_cast<std::size_t>(state.range(0)), 'p');
  long n = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        jhc::WriteFileAtomically(folder / (std::to_string(n++ % 64) + ".tbi"), picture, durability));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
  std::filesystem::remove_all(folder);
}

void BM_PictureFlushedEach(benchmark::State& state) { WritePictures(state, jhc::Durability::Flushed); }
void BM_PictureDeferred(benchmark::State& state) { WritePictures(state, jhc::Durability::Deferred); }
BENCHMARK(BM_PictureFlushedEach)->Arg(64 << 10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PictureDeferred)->Arg(64 << 10)->Unit(benchmark::kMicrosecond);

void BM_FlushPictureFolder(benchmark::State& state) {
  const std::filesystem::path folder = BenchFolder();
  const std::string picture(64 << 10, 'p');
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 32; ++i)
      if (!jhc::WriteFileAtomically(folder / (std::to_string(i) + ".tbi"), picture, jhc::Durability::Deferred))
        state.SkipWithError("a picture could not be written");
    state.ResumeTiming();
    benchmark::DoNotOptimize(jhc::FlushFileSystemOf(folder));
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FlushPictureFolder)->Unit(benchmark::kMillisecond);

}  // namespace
