// Opening a package of 1,000 rows in the preview window, offscreen: the core
// reading and checking it (every picture's first bytes looked at), the window
// shown with its first rows painted, and the thumbnails of the rows in view
// filling in from the pictures' files. Each row has a picture of its own.
//
//   QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 bench_desktop_preview
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QTableView>
#include <cstdio>

#include "app/package_preview_window.hpp"
#include "package/package_row.hpp"
#include "support/temp_dir.hpp"
#include "text/fs_path.hpp"

namespace jhc {
namespace {

std::string Jpeg() {
  QImage image(800, 800, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 85);
  return bytes.toStdString();
}

// rows rows in the 5.X layout, each with its own main picture and two SKUs,
// and a description of about 8 KB.
std::filesystem::path WritePackage(const test::TempDir& dir, int rows) {
  const std::string jpeg = Jpeg();
  std::filesystem::create_directories(dir / "p");
  std::string gathered;
  for (int i = 0; i < rows; ++i) {
    char name[33];
    std::snprintf(name, sizeof name, "%032x", i);
    test::WriteFileBytes(dir / "p" / (std::string(name) + ".tbi"), jpeg);
    ItemRecord r;
    r.itemId = std::to_string(520000000000 + i);
    r.title = "纯棉短袖T恤 夏季新款 第" + std::to_string(i) + "款";
    r.cid = "50000671";
    r.price = "59.00";
    r.quantity = "100";
    r.cateProps = "20000:3275069;1627207:28320;1627207:28341;";
    r.skuProps = "59.00:40::1627207:28320;20509:28315;59.00:60::1627207:28341;20509:28315;;";
    r.description = "<p>" + std::string(8000, 'd') + "</p>";
    r.pictureList = std::string(name) + ":1:0:|;";
    gathered += AssemblePackageRow(r, PackageLayout::V5X, "h")->text;
  }
  WritePackageFile(gathered, PackageLayout::V5X, dir / "p.csv");
  return dir / "p.csv";
}

struct Fixture {
  test::TempDir dir;
  std::filesystem::path csv;
  explicit Fixture(int rows) : csv(WritePackage(dir, rows)) {}
};

// The core alone: read, parse and check.
void BM_PreviewCoreOpen(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)));
  for ([[maybe_unused]] auto _ : state) {
    PackagePreview preview = PackagePreview::Open(f.csv);
    benchmark::DoNotOptimize(preview.rows().size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The window: from the seller's command to the first rows painted, and on to
// the thumbnails of the rows in view.
void BM_PreviewWindowOpen(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  Fixture f(rows);
  double toThumbnails = 0;
  int inView = 0;
  for ([[maybe_unused]] auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    PackagePreviewWindow window(f.csv, {});
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    QApplication::processEvents();  // laid out and painted: the rows in view asked for their pictures
    state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    QTableView* table = window.table();
    const int first = table->rowAt(0);
    const int last = table->rowAt(table->viewport()->height() - 1);
    inView = (last < 0 ? rows - 1 : last) - first + 1;
    const auto column = static_cast<int>(PreviewColumn::Picture);
    const auto filled = [&] {
      for (int r = first; r < first + inView; ++r)
        if (window.model()->index(r, column).data(Qt::DecorationRole).isNull()) return false;
      return true;
    };
    while (!filled()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    toThumbnails = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  }
  state.counters["rows_in_view"] = inView;
  state.counters["thumbnails_in_view_ms"] = toThumbnails;
}

BENCHMARK(BM_PreviewCoreOpen)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewWindowOpen)->Arg(1000)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace jhc

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
