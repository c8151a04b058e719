// Qt's own texts in Chinese once the program has loaded Qt's catalogues,
// whatever the environment's language: the file dialog's buttons and the
// context menu of a text box.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include "app/qt_translations.hpp"

namespace jhc {

class QtTranslationsTest : public QObject {
  Q_OBJECT

 private slots:
  void qtsOwnTextsAreChinese() {
    qputenv("LANG", "C");
    qputenv("LANGUAGE", "en");
    const QtTranslationsLoad load = LoadChineseQtTranslations(*QCoreApplication::instance());
    QVERIFY2(load.loaded.contains(u"qtbase_zh_CN"_qs), qPrintable(load.folder));
    QVERIFY(load.missing.isEmpty());
    QCOMPARE(QLocale().name(), u"zh_CN"_qs);

    QFileDialog dialog(nullptr, u"导出列表"_qs);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList buttons;
    for (QPushButton* button : dialog.findChild<QDialogButtonBox*>()->findChildren<QPushButton*>())
      buttons << button->text().remove(u'&');
    QVERIFY2(buttons.contains(u"取消"_qs), qPrintable(buttons.join(u',')));
    QVERIFY2(buttons.contains(u"保存(S)"_qs) || buttons.contains(u"保存"_qs), qPrintable(buttons.join(u',')));

    QLineEdit box;
    std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    QStringList items;
    for (QAction* action : menu->actions()) items << action->text().remove(u'&').section(u'\t', 0, 0);
    QVERIFY2(items.contains(u"粘贴(P)"_qs) || items.contains(u"粘贴"_qs), qPrintable(items.join(u',')));
  }
};

}  // namespace jhc

QTEST_MAIN(jhc::QtTranslationsTest)
#include "qt_translations_test.moc"
