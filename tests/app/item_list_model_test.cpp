// The item list's table model and view: every change of the core's list
// reaches Qt in a form QAbstractItemModelTester accepts, and selection and
// current row travel both ways between the view and the list.
#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QtTest>
#include <functional>

#include "app/item_list_view.hpp"
#include "qt/qt_text.hpp"

namespace jhc {
namespace {

ItemRow Row(const char* title, const char* id) { return ItemRow{title, "9.90", std::string("http://x/") + id, id}; }

}  // namespace

class ItemListModelTest : public QObject {
  Q_OBJECT
 private slots:
  void changesPassTheModelTester_data();
  void changesPassTheModelTester();
  void headersAndCells();
  void selectionTravelsBothWays();
  void currentRowTravelsBothWays();
  void removalKeepsTheOtherRowsSelected();
  void rowsSelectedOneByOneStayOneRangePerRun();
};

void ItemListModelTest::changesPassTheModelTester_data() {
  QTest::addColumn<std::function<void(ItemList&)>>("change");
  QTest::addColumn<int>("rows");
  QTest::newRow("append") << std::function<void(ItemList&)>([](ItemList& l) { l.append(Row("新", "9")); }) << 4;
  QTest::newRow("remove middle") << std::function<void(ItemList&)>([](ItemList& l) { l.removeAt(1); }) << 2;
  QTest::newRow("remove last") << std::function<void(ItemList&)>([](ItemList& l) { l.removeAt(2); }) << 2;
  QTest::newRow("clear") << std::function<void(ItemList&)>([](ItemList& l) { l.clear(); }) << 0;
  QTest::newRow("set rows") << std::function<void(ItemList&)>([](ItemList& l) { l.setRows({Row("a", "1")}); }) << 1;
  QTest::newRow("set cell") << std::function<void(ItemList&)>([](ItemList& l) {
    l.setCell(0, ItemColumn::Price, "1.00");
  }) << 3;
  QTest::newRow("delete selected") << std::function<void(ItemList&)>([](ItemList& l) {
    l.setSelected(0, true);
    l.setSelected(2, true);
    l.removeAt(2);
    l.removeAt(0);
  }) << 1;
}

void ItemListModelTest::changesPassTheModelTester() {
  QFETCH(std::function<void(ItemList&)>, change);
  QFETCH(int, rows);
  ItemList list;
  list.append(Row("甲", "1"));
  list.append(Row("乙", "2"));
  list.append(Row("丙", "3"));
  ItemListModel model(list);
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
  change(list);
  QCOMPARE(model.rowCount(), rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < kItemColumnCount; ++c)
      QCOMPARE(model.index(r, c).data().toString(),
               QtText(list.cell(static_cast<std::size_t>(r), static_cast<ItemColumn>(c))));
}

void ItemListModelTest::headersAndCells() {
  ItemList list;
  list.append(ItemRow{"宝贝一", "", "http://item/1", "101"});
  ItemListModel model(list);
  const QString headers[] = {u"名称"_qs, u"价格"_qs, u"宝贝地址"_qs, u"ID"_qs};
  QCOMPARE(model.columnCount(), 4);
  for (int c = 0; c < 4; ++c) QCOMPARE(model.headerData(c, Qt::Horizontal).toString(), headers[c]);
  QCOMPARE(model.index(0, 0).data().toString(), u"宝贝一"_qs);
  QCOMPARE(model.index(0, 1).data().toString(), QString());
  QCOMPARE(model.index(0, 3).data().toString(), u"101"_qs);

  // A title shows the characters its references stand for, shown, read
  // aloud and in its tip; the address stays as it is, and so does the cell.
  const std::string title = "雪纺半身裙 &#9829;&#160;2件&amp;包邮 &#8482;";
  list.append(ItemRow{title, "", "http://item/2?a=1&copy=2&amp;b", "102"});
  for (const int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::AccessibleTextRole)})
    QCOMPARE(model.index(1, 0).data(role).toString(), u"雪纺半身裙 \u2665\u00A02件&包邮 \u2122"_qs);
  QCOMPARE(model.index(1, 2).data().toString(), u"http://item/2?a=1&copy=2&amp;b"_qs);
  QCOMPARE(list.cell(1, ItemColumn::Title), title);
}

void ItemListModelTest::selectionTravelsBothWays() {
  ItemList list;
  for (const char* id : {"1", "2", "3", "4"}) list.append(Row("t", id));
  ItemListView view(list);
  QAbstractItemModelTester tester(view.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
  QItemSelectionModel* selection = view.selectionModel();

  // The user selects rows 1 and 3 in the view.
  selection->select(view.model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  selection->select(view.model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  QCOMPARE(list.selectedRows(), (std::vector<std::size_t>{1, 3}));

  // A worker marks row 0 collected; the view shows it selected too.
  list.setSelected(0, true);
  QVERIFY(selection->isRowSelected(0, QModelIndex()));
  list.setSelected(3, false);
  QVERIFY(!selection->isRowSelected(3, QModelIndex()));
  QCOMPARE(list.selectedRows(), (std::vector<std::size_t>{0, 1}));

  list.clearSelection();
  QVERIFY(!selection->hasSelection());
}

void ItemListModelTest::currentRowTravelsBothWays() {
  ItemList list;
  for (const char* id : {"1", "2", "3"}) list.append(Row("t", id));
  ItemListView view(list);
  view.selectionModel()->setCurrentIndex(view.model()->index(2, 1), QItemSelectionModel::NoUpdate);
  QCOMPARE(list.currentRow(), std::optional<std::size_t>(2));
  list.setCurrentRow(0);
  QCOMPARE(view.selectionModel()->currentIndex().row(), 0);
}

void ItemListModelTest::removalKeepsTheOtherRowsSelected() {
  ItemList list;
  for (const char* id : {"1", "2", "3", "4"}) list.append(Row("t", id));
  ItemListView view(list);
  list.setSelected(1, true);
  list.setSelected(3, true);
  list.removeAt(1);
  // Row 3 became row 2; the view and the list agree on it.
  QCOMPARE(list.selectedRows(), (std::vector<std::size_t>{2}));
  QVERIFY(view.selectionModel()->isRowSelected(2, QModelIndex()));
  QVERIFY(!view.selectionModel()->isRowSelected(1, QModelIndex()));
}

void ItemListModelTest::rowsSelectedOneByOneStayOneRangePerRun() {
  ItemList list;
  for (int i = 0; i < 200; ++i) list.append(Row("t", std::to_string(i).c_str()));
  ItemListView view(list);
  QAbstractItemModelTester tester(view.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
  QItemSelectionModel* selection = view.selectionModel();
  const auto rows = [&] {
    std::vector<int> out;
    for (int r = 0; r < 200; ++r)
      if (selection->isRowSelected(r, QModelIndex())) out.push_back(r);
    return out;
  };
  const auto expected = [&] {
    std::vector<int> out;
    for (const std::size_t r : list.selectedRows()) out.push_back(static_cast<int>(r));
    return out;
  };

  // Five workers finish rows out of order, each row selected on its own.
  for (int block = 0; block < 200; block += 5)
    for (const int offset : {2, 0, 4, 1, 3}) list.setSelected(static_cast<std::size_t>(block + offset), true);
  QCOMPARE(selection->selection().size(), 1);
  QCOMPARE(rows(), expected());

  // A row leaving the run splits it; coming back joins the halves again.
  list.setSelected(100, false);
  QCOMPARE(selection->selection().size(), 2);
  QVERIFY(!selection->isRowSelected(100, QModelIndex()));
  QCOMPARE(rows(), expected());
  list.setSelected(100, true);
  QCOMPARE(selection->selection().size(), 1);

  // A user's own selection of a separate row stays a run of its own.
  list.clearSelection();
  QVERIFY(!selection->hasSelection());
  selection->select(view.model()->index(10, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  list.setSelected(11, true);
  list.setSelected(13, true);
  QCOMPARE(selection->selection().size(), 2);
  QCOMPARE(list.selectedRows(), (std::vector<std::size_t>{10, 11, 13}));
  QCOMPARE(rows(), expected());
}

}  // namespace jhc

QTEST_MAIN(jhc::ItemListModelTest)
#include "item_list_model_test.moc"
