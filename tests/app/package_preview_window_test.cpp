// The package preview offscreen: the table model under
// QAbstractItemModelTester, thumbnails that fill in off the window thread
// and are read once, a row opened with its SKU table, properties and
// pictures, and "检查" seeing the files as they are now.
#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

#include "app/package_preview_window.hpp"
#include "package/package_row.hpp"
#include "qt/qt_text.hpp"
#include "support/temp_dir.hpp"
#include "text/fs_path.hpp"

namespace jhc {

namespace {

// The names serve twice, as the picture files' stems and inside pictureList, and the two uses must
// match for a picture to be found.
const std::string kMain = "0123456789abcdef0123456789abcdef";
const std::string kSwatch = "00112233445566778899aabbccddeeff";

// One flat colour at 300 x 200: larger than a thumbnail, so scaling is exercised, and easy to
// recognise after decoding.
std::string Jpeg(QColor colour) {
  QImage image(300, 200, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG");
  return bytes.toStdString();
}

// Three rows: two share their main picture; the third has none and too long a title.
std::filesystem::path WritePackage(const test::TempDir& dir) {
  // The pictures go into a folder with the same stem as the table: "p" beside "p.csv".
  std::filesystem::create_directories(dir / "p");
  test::WriteFileBytes(dir / "p" / (kMain + ".tbi"), Jpeg(Qt::red));
  test::WriteFileBytes(dir / "p" / (kSwatch + ".tbi"), Jpeg(Qt::blue));
  ItemRecord r;
  r.itemId = "1";
  r.title = "纯棉T恤";
  r.cid = "50000671";
  r.price = "59.00";
  r.quantity = "100";
  r.description = "<p>好</p>";
  // Two id pairs, which become the two rows of the property table. The second one, 1627207:28320,
  // is the one that propAlias renames to 白色款.
  r.cateProps = "20000:3275069;1627207:28320;";
  r.propAlias = "1627207:28320:白色款";
  // Two SKUs, each with price, quantity, code and its id pairs. The first is 69.00, 40, A1; the
  // second, 59.00 and 60, has an empty code and uses 1627207:28341, which has no alias.
  r.skuProps = "69.00:40:A1:1627207:28320;20509:28315;59.00:60::1627207:28341;20509:28315;;";
  // Two entries: the main picture, and a second one tied to the pair 1627207:28320.
  r.pictureList = kMain + ":1:0:|;" + kSwatch + ":2:0:1627207:28320|;";
  ItemRecord same = r;
  // Keeps the picture list of the first row, so both rows need the same two files. Tests on shared
  // reads and on a missing file rely on this.
  same.itemId = "2";
  same.skuProps.clear();
  same.quantity = "3";
  ItemRecord bare = r;
  bare.itemId = "3";
  // One byte over the limit of 60, so the row has two problems together with its missing main
  // picture.
  bare.title = std::string(61, 'x');
  bare.pictureList.clear();
  bare.skuProps.clear();
  std::string rows;
  for (const ItemRecord& record : {r, same, bare}) rows += AssemblePackageRow(record, PackageLayout::V5X, "h")->text;
  // An empty path tells the caller that the package could not be written.
  if (!WritePackageFile(rows, PackageLayout::V5X, dir / "p.csv").ok) return {};
  return dir / "p.csv";
}

QString Cell(const QAbstractItemModel* model, int row, PreviewColumn column) {
  return model->index(row, static_cast<int>(column)).data().toString();
}

}  // namespace

class PackagePreviewWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void rowsShowTheCoresValuesAndThumbnailsFillIn() {
    test::TempDir dir;
    const auto csv = WritePackage(dir);
    QVERIFY(!csv.empty());
    PackagePreviewWindow window(csv, {});
    // The window lives on the stack, so Qt must not delete it when it closes.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    // Watches the model for as long as the test runs and fails it on any breach of the item model
    // contract, including during later updates. Declared after the window, it goes away first.
    QAbstractItemModelTester tester(window.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QAbstractItemModel* model = window.model();
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->columnCount(), kPreviewColumnCount);
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), u"标题"_qs);
    QCOMPARE(Cell(model, 0, PreviewColumn::Title), u"纯棉T恤"_qs);
    // Counted in GBK: three Chinese characters at two bytes and one letter make 7.
    QCOMPARE(Cell(model, 0, PreviewColumn::TitleBytes), u"7"_qs);
    QCOMPARE(Cell(model, 0, PreviewColumn::Price), u"59.00"_qs);
    QCOMPARE(Cell(model, 0, PreviewColumn::Quantity), u"100"_qs);
    QCOMPARE(Cell(model, 0, PreviewColumn::Skus), u"2"_qs);
    QCOMPARE(Cell(model, 0, PreviewColumn::Problems), QString());
    QCOMPARE(Cell(model, 2, PreviewColumn::Problems), u"标题超过60字节（61 字节）；没有主图"_qs);
    QCOMPARE(Cell(model, 2, PreviewColumn::Picture), u"无"_qs);
    // Both problems come from the third row, so one row but two problems are counted.
    QVERIFY(window.summaryLabel()->text().contains(u"共 3 行，1 行有问题，2 个问题"_qs));

    // No picture is there at first: it is read off the window thread.
    const QModelIndex picture = model->index(0, static_cast<int>(PreviewColumn::Picture));
    const QModelIndex samePicture = model->index(1, static_cast<int>(PreviewColumn::Picture));
    // Set up before the first request for a picture, so that no change signal can slip past it.
    QSignalSpy changed(window.model(), &QAbstractItemModel::dataChanged);
    QVERIFY(picture.data(Qt::DecorationRole).isNull());
    QVERIFY(samePicture.data(Qt::DecorationRole).isNull());
    // Asks for the picture again and again while the event loop runs, until the background read
    // has delivered it.
    QTRY_VERIFY(!picture.data(Qt::DecorationRole).isNull());
    const QPixmap thumbnail = picture.data(Qt::DecorationRole).value<QPixmap>();
    QVERIFY(thumbnail.width() <= 120 && thumbnail.height() <= 120);
    // JPEG is lossy, so red is checked against a threshold and not for exactly 255.
    QCOMPARE(thumbnail.toImage().pixelColor(10, 10).red() > 200, true);
    // Both rows were told, and the file was read once for both.
    QVERIFY(!samePicture.data(Qt::DecorationRole).isNull());
    // Rows 0 and 1 name the same main picture, yet one read serves them both.
    QCOMPARE(window.thumbnails().readsStarted(), 1);
    QVERIFY(changed.count() >= 1);
  }

  void aRowOpensWithItsSkusPropertiesAndPictures() {
    test::TempDir dir;
    PackagePreviewWindow window(WritePackage(dir), {});
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.table()->selectRow(0);
    window.openRowButton()->click();
    PackageItemWindow* item = window.itemWindow();
    QVERIFY(item != nullptr);
    QVERIFY(item->windowTitle().contains(u"宝贝详情"_qs));
    QTableWidget* skus = item->skuTable();
    QCOMPARE(skus->rowCount(), 2);
    // The first pair has an alias and shows it; the second has none and falls back to its ids. In
    // the next SKU neither pair has an alias, so both appear as ids.
    QCOMPARE(skus->item(0, 0)->text(), u"白色款，20509:28315"_qs);
    QCOMPARE(skus->item(0, 1)->text(), u"69.00"_qs);
    QCOMPARE(skus->item(0, 2)->text(), u"40"_qs);
    QCOMPARE(skus->item(0, 3)->text(), u"A1"_qs);
    QCOMPARE(skus->item(1, 0)->text(), u"1627207:28341，20509:28315"_qs);
    QCOMPARE(item->propertyTable()->rowCount(), 2);
    QCOMPARE(item->propertyTable()->item(1, 2)->text(), u"白色款"_qs);
    QCOMPARE(item->pictures()->count(), 2);
    // The second picture's icon is also filled in later, so it is waited for.
    QTRY_VERIFY(!item->pictures()->item(1)->icon().isNull());
    // Nothing in the windows edits the package.
    QCOMPARE(skus->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(window.table()->editTriggers(), QAbstractItemView::NoEditTriggers);

    // Another row replaces the first one's window.
    window.openRow(2);
    // Row 2 is the bare record without SKUs, so an empty SKU table proves that the window shows
    // the new row. The item and skus pointers from above are not used past this point.
    QVERIFY(window.itemWindow() != nullptr);
    QCOMPARE(window.itemWindow()->skuTable()->rowCount(), 0);
  }

  void checkingAgainSeesTheFilesAsTheyAreNow() {
    test::TempDir dir;
    const auto csv = WritePackage(dir);
    // Removed before the window is built, so the first check already finds the gap.
    std::filesystem::remove(dir / "p" / (kSwatch + ".tbi"));
    PackagePreviewWindow window(csv, {});
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    QAbstractItemModelTester tester(window.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(Cell(window.model(), 0, PreviewColumn::Problems).contains(u"图片文件不存在"_qs));
    test::WriteFileBytes(dir / "p" / (kSwatch + ".tbi"), Jpeg(Qt::blue));
    QSignalSpy changed(window.model(), &QAbstractItemModel::dataChanged);
    window.checkButton()->click();
    // Rows 0 and 1 both lose their problem, but the model reports the whole check with a single
    // signal, and does so before click() returns.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(Cell(window.model(), 0, PreviewColumn::Problems), QString());
    QVERIFY(window.checkLines() != nullptr);
    const QString lines = window.checkLines()->toPlainText();
    QVERIFY(lines.contains(u"第6行 宝贝ID：3 标题超过60字节（61 字节）"_qs));
    QVERIFY(lines.endsWith(u"共 3 行，1 行有问题，2 个问题"_qs));
  }

  void aFileThatIsNoPackageSaysWhy() {
    test::TempDir dir;
    test::WriteFileBytes(dir / "x.csv", "a,b\r\n");
    PackagePreviewWindow window(dir / "x.csv", {});
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    // A file that is refused leaves a valid, empty model, and both buttons stay off as there is
    // nothing to open or check.
    QCOMPARE(window.model()->rowCount(), 0);
    QVERIFY(window.summaryLabel()->text().contains(u"不是淘宝助理数据包"_qs));
    QVERIFY(!window.openRowButton()->isEnabled());
    QVERIFY(!window.checkButton()->isEnabled());
  }
};

}  // namespace jhc

QTEST_MAIN(jhc::PackagePreviewWindowTest)
#include "package_preview_window_test.moc"
