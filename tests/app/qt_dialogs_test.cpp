// The core's questions through real Qt windows: message boxes with the
// core's buttons, captions, icon and title, each answer mapped back; the
// file dialogs with the converted filters, default suffix and GBK paths.
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include "app/widgets/qt_dialogs.hpp"
#include "support/app_modal_driver.hpp"
#include "support/temp_dir.hpp"
#include "text/fs_path.hpp"

namespace jhc {

namespace {

// Matches the whole caption exactly, so a mnemonic "&" in a button's text would make it miss.
// Returns null if no button fits.
QAbstractButton* ButtonCaptioned(QMessageBox* box, const QString& caption) {
  for (QAbstractButton* b : box->buttons())
    if (b->text() == caption) return b;
  return nullptr;
}

}  // namespace

// The dialog calls block in an event loop of their own until answered. Each test therefore first
// arms a callback with WhenModalShows, which inspects and answers the window from inside that
// loop, and then makes the call. What the callback learns is copied into locals and compared after
// the call has returned.
class QtDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void messageBoxesShowTheCoresButtonsAndAnswer() {
    struct Case {
      MessageButtons buttons;
      MessageIcon icon;
      QStringList captions;
      QString press;  // empty: close with Escape
      MessageAnswer answer;
      QMessageBox::Icon qtIcon;
    };
    // Covers each of the three YesNoCancel answers by its button, and Escape where a cancel button
    // exists, which has to count as Cancel.
    const std::vector<Case> cases{
        {MessageButtons::Ok,
         MessageIcon::Information,
         {u"确定"_qs},
         u"确定"_qs,
         MessageAnswer::Ok,
         QMessageBox::Information},
        {MessageButtons::YesNoCancel,
         MessageIcon::Question,
         {u"是"_qs, u"否"_qs, u"取消"_qs},
         u"是"_qs,
         MessageAnswer::Yes,
         QMessageBox::Question},
        {MessageButtons::YesNoCancel,
         MessageIcon::Question,
         {u"是"_qs, u"否"_qs, u"取消"_qs},
         u"否"_qs,
         MessageAnswer::No,
         QMessageBox::Question},
        {MessageButtons::YesNoCancel,
         MessageIcon::Question,
         {u"是"_qs, u"否"_qs, u"取消"_qs},
         u"取消"_qs,
         MessageAnswer::Cancel,
         QMessageBox::Question},
        {MessageButtons::YesNoCancel,
         MessageIcon::Warning,
         {u"是"_qs, u"否"_qs, u"取消"_qs},
         QString(),
         MessageAnswer::Cancel,
         QMessageBox::Warning},
        {MessageButtons::OkCancel,
         MessageIcon::Error,
         {u"确定"_qs, u"取消"_qs},
         QString(),
         MessageAnswer::Cancel,
         QMessageBox::Critical},
        {MessageButtons::YesNo,
         MessageIcon::None,
         {u"是"_qs, u"否"_qs},
         u"否"_qs,
         MessageAnswer::No,
         QMessageBox::NoIcon},
    };
    QWidget owner;
    QtDialogs dialogs(&owner);
    for (const Case& c : cases) {
      QStringList seen;
      QString title, text;
      QMessageBox::Icon icon = QMessageBox::NoIcon;
      Qt::WindowModality modality = Qt::NonModal;
      // Must be armed before messageBox is called, since that call returns only once the box has
      // been answered.
      test::WhenModalShows([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        // Inside a lambda QVERIFY leaves just the lambda. The test function goes on, and its later
        // comparisons run on whatever was collected so far.
        QVERIFY(box);
        for (QAbstractButton* b : box->buttons()) seen << b->text();
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        modality = box->windowModality();
        // An empty press stands for the user dismissing the box by keyboard and not choosing a
        // button.
        if (c.press.isEmpty()) {
          QTest::keyClick(box, Qt::Key_Escape);
        } else if (QAbstractButton* b = ButtonCaptioned(box, c.press)) {
          b->click();
        }
      });
      const MessageAnswer answer = dialogs.messageBox("点< 是 >---中止！\r\n\r\n点< 否 >---直接中止！",
                                                      "是否将已完成的宝贝生成数据包！", c.buttons, c.icon);
      QCOMPARE(answer, c.answer);
      // Button order depends on the platform's style, so both lists are sorted and only the set of
      // captions is compared.
      seen.sort();
      QStringList expected = c.captions;
      expected.sort();
      QCOMPARE(seen, expected);
      QCOMPARE(title, u"是否将已完成的宝贝生成数据包！"_qs);
      // The core's \r\n line ends arrive as \n, while the angle brackets stay as they are and are
      // not taken for markup.
      QCOMPARE(text, u"点< 是 >---中止！\n\n点< 否 >---直接中止！"_qs);
      QCOMPARE(icon, c.qtIcon);
      QCOMPARE(modality, Qt::ApplicationModal);
    }
  }

  void fileDialogsTakeTheCoresFilterAndGiveGbkPaths() {
    test::TempDir dir;
    // The core handles paths as GBK bytes, so the folder is converted on the way in and the
    // results are compared in the same encoding.
    const std::string folder = PathToGbk(dir.path());
    QtDialogs dialogs;

    QStringList filters;
    QString suffix;
    test::WhenModalShows([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      QVERIFY(dialog);
      filters = dialog->nameFilters();
      suffix = dialog->defaultSuffix();
      // A bare name gets the default suffix.
      test::TypeFileAndAccept(dialog, QString::fromStdString(GbkToPath(folder + "/宝贝列表").string()));
    });
    const std::optional<std::string> saved =
        dialogs.chooseSaveFile(FileChoice{"导出列表", "宝贝列表文件(*.txt)|*.txt", "txt", folder});
    // The core's filter is a label and a pattern joined by "|". The dialog must show it as one
    // filter under its label, not as two.
    QCOMPARE(filters, QStringList{u"宝贝列表文件(*.txt)"_qs});
    QCOMPARE(suffix, u"txt"_qs);
    QVERIFY(saved);
    // The name was typed without an extension, so the .txt here comes from the default suffix.
    QCOMPARE(*saved, folder + "/宝贝列表.txt");

    // An open dialog accepts existing files only, so the file has to be there before its name is
    // typed.
    test::WriteFileBytes(dir / "csv1.csv", "x");
    test::WhenModalShows([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      QVERIFY(dialog);
      filters = dialog->nameFilters();
      test::TypeFileAndAccept(dialog, QString::fromStdString((dir.path() / "csv1.csv").string()));
    });
    const std::optional<std::string> opened =
        dialogs.chooseOpenFile(FileChoice{"", "逗号分隔符文件(*.csv)|*.csv", ".csv", folder});
    QCOMPARE(filters, QStringList{u"逗号分隔符文件(*.csv)"_qs});
    QVERIFY(opened);
    QCOMPARE(*opened, folder + "/csv1.csv");

    // A dialog that is cancelled yields an empty optional, not an empty path.
    test::WhenModalShows([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    QVERIFY(!dialogs.chooseOpenFile(FileChoice{"", "宝贝列表文件(*.txt)|*.txt", "txt", folder}));
  }

  // The type column as the dialog shows it: folders and the filter's files
  // in Chinese, not Qt's "Folder" and the system's type names.
  void fileDialogsNameFoldersAndFilesInChinese() {
    test::TempDir dir;
    // One folder and one file, which is why the callback waits for two rows.
    std::filesystem::create_directories(dir.path() / GbkToPath("旧列表"));
    test::WriteFileBytes(dir.path() / GbkToPath("宝贝.txt"), "x");
    QtDialogs dialogs;
    QMap<QString, QString> types;
    test::WhenModalShows([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      QVERIFY(dialog);
      // Finding this model also shows that the dialog is Qt's own: a native one would not fill its
      // list from it.
      auto* model = dialog->findChild<QFileSystemModel*>();
      QVERIFY(model);
      const QModelIndex root = model->index(QString::fromStdString(dir.path().string()));
      // QFileSystemModel reads folders in a background thread, so the rows appear some time after
      // the dialog. The wait runs a nested event loop inside the callback.
      QTRY_COMPARE(model->rowCount(root), 2);
      for (int r = 0; r < 2; ++r) {
        const QString name = model->fileName(model->index(r, 0, root));
        // Column 2 is the type. Its text may arrive later than the row itself, so it gets a wait
        // of its own.
        QTRY_VERIFY(!model->index(r, 2, root).data().toString().isEmpty());
        types[name] = model->index(r, 2, root).data().toString();
      }
      // Closes the dialog so that the blocked call below can return. By then the map is filled.
      dialog->reject();
    });
    QVERIFY(!dialogs.chooseOpenFile(FileChoice{"", "宝贝列表文件(*.txt)|*.txt", "txt", PathToGbk(dir.path())}));
    QCOMPARE(types.value(u"旧列表"_qs), u"文件夹"_qs);
    // The type name is the filter's label without its pattern: 宝贝列表文件(*.txt) becomes 宝贝列表文件.
    QCOMPARE(types.value(u"宝贝.txt"_qs), u"宝贝列表文件"_qs);
  }
};

}  // namespace jhc

QTEST_MAIN(jhc::QtDialogsTest)
#include "qt_dialogs_test.moc"
