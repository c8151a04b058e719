// The settings page "宝贝采集设置" bound to CollectionSettings: what the model
// holds is what the controls show, what the user changes reaches the model,
// the picture-space box is enabled only as the model says, and "保存配置"
// asks for the save.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include "app/seller_options_section.hpp"
#include "app/settings_page.hpp"
#include "qt/qt_text.hpp"
#include "settings/settings_file.hpp"
#include "shell/settings_page_texts.hpp"
#include "support/core_scripted_dialogs.hpp"
#include "support/temp_dir.hpp"

namespace jhc {

// Runs SettingsPage against a CollectionSettings model, changing either the model or the controls
// and reading the other side. Captioned() finds a button-like control by type and exact text, and
// gives null when there is none. The page does not write anything on a save: it emits
// saveRequested, and the test of the saved layout connects that to SaveSettings() and reads the
// file back with LoadSettings(). The last two tests add the seller's section and show the page in
// a small window, because scrolling and focus need a real layout.
template <typename T>
T* Captioned(QWidget& page, const char* caption) {
  for (T* control : page.findChildren<T*>())
    if (control->text() == QtText(caption)) return control;
  return nullptr;
}

class SettingsPageTest : public QObject {
  Q_OBJECT
 private slots:
  void everyCaptionIsThere();
  void modelChangesShowInTheControls();
  void userChangesReachTheModel();
  void saveButtonAsksForTheSave();
  void currentLayoutIsSavedAndShownAgain();
  void saveBarStaysInViewFromEverySection();
  void aRefusalTakesTheSellerToItsField();
};

void SettingsPageTest::everyCaptionIsThere() {
  CollectionSettings settings;
  SettingsPage page(settings);
  for (const char* caption :
       {kDownloadDescPicturesCaption, kOnlyMarketplacePicturesCaption, kRemovePromotionTablesCaption,
        kCollectCustomSalePropsCaption, kRemoveSalePropsCaption, kRemoveSalePropAliasesCaption})
    QVERIFY2(Captioned<QCheckBox>(page, caption) != nullptr, caption);
  for (const char* caption : {kLinkLeaveCaption, kLinkRemoveCaption, kLinkReplaceCaption, kLayout4xCaption,
                              kLayout5xCaption, kLayoutCurrentCaption})
    QVERIFY2(Captioned<QRadioButton>(page, caption) != nullptr, caption);
  // The page is built without the seller's section, which has a combo box of its own, so the
  // untyped search can only mean the picture failure list.
  QComboBox* failure = page.findChild<QComboBox*>();
  QCOMPARE(failure->count(), 3);
  QCOMPARE(failure->itemText(2), u"重新下载 仍失败删除"_qs);
  QCOMPARE(page.saveButton()->text(), u"保存配置"_qs);
}

void SettingsPageTest::modelChangesShowInTheControls() {
  CollectionSettings settings;
  SettingsPage page(settings);
  // The design state: nothing chosen in the failure list, links removed, 5.X.
  QCOMPARE(page.findChild<QComboBox*>()->currentIndex(), -1);
  QVERIFY(Captioned<QRadioButton>(page, kLinkRemoveCaption)->isChecked());
  QVERIFY(Captioned<QRadioButton>(page, kLayout5xCaption)->isChecked());

  settings.setDownloadDescPictures(true);
  settings.setOnlyMarketplacePictures(true);
  // Ticked and enabled are separate states in the model: the box has to keep its tick while it is
  // greyed out.
  settings.setOnlyMarketplacePicturesEnabled(false);
  // The choice is an index into the failure list, where 1 is 删除图片.
  settings.setPictureFailureChoice(1);
  settings.setLinkMode(LinkMode::Replace);
  settings.setReplacementLink("http://我的店/");
  settings.setRemoveSalePropAliases(true);
  settings.setCheckedLayout(PackageLayout::V4X);

  QVERIFY(Captioned<QCheckBox>(page, kDownloadDescPicturesCaption)->isChecked());
  QCheckBox* only = Captioned<QCheckBox>(page, kOnlyMarketplacePicturesCaption);
  QVERIFY(only->isChecked());
  QVERIFY(!only->isEnabled());
  QCOMPARE(page.findChild<QComboBox*>()->currentText(), u"删除图片"_qs);
  QVERIFY(Captioned<QRadioButton>(page, kLinkReplaceCaption)->isChecked());
  // The old choice is checked as well as the new one, since a model change has to move the mark
  // within the group and not merely add one.
  QVERIFY(!Captioned<QRadioButton>(page, kLinkRemoveCaption)->isChecked());
  QCOMPARE(page.findChild<QLineEdit*>()->text(), u"http://我的店/"_qs);
  QVERIFY(Captioned<QCheckBox>(page, kRemoveSalePropAliasesCaption)->isChecked());
  QVERIFY(!Captioned<QCheckBox>(page, kRemoveSalePropsCaption)->isChecked());
  QVERIFY(Captioned<QRadioButton>(page, kLayout4xCaption)->isChecked());
  QVERIFY(!Captioned<QRadioButton>(page, kLayout5xCaption)->isChecked());

  // The third layout is set after 4.X, so both other buttons are seen to let go of the mark.
  settings.setCheckedLayout(PackageLayout::Current);
  QVERIFY(Captioned<QRadioButton>(page, kLayoutCurrentCaption)->isChecked());
  QVERIFY(!Captioned<QRadioButton>(page, kLayout4xCaption)->isChecked());
  QVERIFY(!Captioned<QRadioButton>(page, kLayout5xCaption)->isChecked());
}

void SettingsPageTest::userChangesReachTheModel() {
  CollectionSettings settings;
  SettingsPage page(settings);
  Captioned<QCheckBox>(page, kDownloadDescPicturesCaption)->click();
  Captioned<QCheckBox>(page, kRemovePromotionTablesCaption)->click();
  Captioned<QCheckBox>(page, kCollectCustomSalePropsCaption)->click();
  Captioned<QRadioButton>(page, kLinkLeaveCaption)->click();
  Captioned<QRadioButton>(page, kLayout4xCaption)->click();
  // The list starts at -1, so going to 0 is a real change. Setting the index sends no activated(),
  // which means the page has to pick the choice up from the index change itself.
  page.findChild<QComboBox*>()->setCurrentIndex(0);
  // The link mode is Leave by now, so the box must accept text, and the model must keep it, even
  // while replacing is not the chosen mode.
  QTest::keyClicks(page.findChild<QLineEdit*>(), u"http://a/"_qs);

  QVERIFY(settings.downloadDescPictures());
  QVERIFY(settings.removePromotionTables());
  QVERIFY(settings.collectCustomSaleProps());
  // This box was not clicked; it guards against two captions being wired to one setting.
  QVERIFY(!settings.removeSaleProps());
  QCOMPARE(settings.linkMode(), LinkMode::Leave);
  QCOMPARE(settings.checkedLayout(), PackageLayout::V4X);
  // The value is optional, so index 0, a real choice, stays distinct from nothing chosen.
  QCOMPARE(settings.pictureFailureChoice(), std::optional<int>(0));
  QCOMPARE(settings.replacementLink(), std::string("http://a/"));
  // Controls change only the controls; the applied values wait for a save.
  QCOMPARE(settings.packageVersion(), PackageLayout::V5X);

  // Goes on from 4.X to the current layout and then to 5.X, so every layout is reached by a click
  // in this test.
  Captioned<QRadioButton>(page, kLayoutCurrentCaption)->click();
  QCOMPARE(settings.checkedLayout(), PackageLayout::Current);
  QVERIFY(!Captioned<QRadioButton>(page, kLayout4xCaption)->isChecked());
  Captioned<QRadioButton>(page, kLayout5xCaption)->click();
  QCOMPARE(settings.checkedLayout(), PackageLayout::V5X);
}

void SettingsPageTest::saveButtonAsksForTheSave() {
  CollectionSettings settings;
  SettingsPage page(settings);
  QSignalSpy save(&page, &SettingsPage::saveRequested);
  page.saveButton()->click();
  // Exactly one request for one click: a second connection would make the seller's settings be
  // saved twice.
  QCOMPARE(save.count(), 1);
}

void SettingsPageTest::currentLayoutIsSavedAndShownAgain() {
  test::TempDir dir;
  IniFile ini(dir / "options.ini");
  ScriptedDialogs dialogs;
  CollectionSettings settings;
  // Loaded before the page exists, in the order of a program start. Nothing has been saved to the
  // new folder yet, so the settings come from a start without stored options.
  LoadSettings(ini, settings);
  SettingsPage page(settings);
  // Everything lives on one thread, so the save runs inside click() and its results can be checked
  // on the next line without waiting.
  connect(&page, &SettingsPage::saveRequested, &page, [&] { SaveSettings(settings, ini, dialogs); });
  Captioned<QRadioButton>(page, kLayoutCurrentCaption)->click();
  page.saveButton()->click();
  // The save is what carries the ticked layout over to the applied one; until then
  // packageVersion() keeps its former value.
  QCOMPARE(settings.packageVersion(), PackageLayout::Current);
  // Compared as raw bytes, which pins the CRLF line ends and type as the first key directly under
  // its section header.
  QVERIFY(test::ReadFileBytes(dir / "options.ini").find("[SAVE]\r\ntype=new\r\n") != std::string::npos);

  // The next start reads it back onto a page of its own.
  CollectionSettings next;
  LoadSettings(IniFile(dir / "options.ini"), next);
  // Here the model is filled before the page is built, so the constructor has to show the state
  // without any change signal to prompt it.
  SettingsPage again(next);
  QVERIFY(Captioned<QRadioButton>(again, kLayoutCurrentCaption)->isChecked());
  QVERIFY(!Captioned<QRadioButton>(again, kLayout5xCaption)->isChecked());
  QCOMPARE(next.packageVersion(), PackageLayout::Current);
}

// The page as the main window holds it, with the seller's sections below
// the four: it scrolls, and "保存配置" stays on its bar under the scrolling
// part whichever section is in view.
void SettingsPageTest::saveBarStaysInViewFromEverySection() {
  CollectionSettings settings;
  // Declared before the page, so the model is still alive when the page destroys the section bound
  // to it.
  SellerOptions seller;
  SettingsPage page(settings);
  page.addSection(new SellerOptionsSection(seller));
  page.resize(702, 466);
  // The qualified call runs QWidget's own show(), whatever SettingsPage may declare under that
  // name.
  page.QWidget::show();
  QVERIFY(QTest::qWaitForWindowExposed(&page));
  QScrollArea* scroll = page.scrollArea();
  // If everything fitted, the button would stay in view trivially and the loop below would prove
  // nothing.
  QVERIFY2(scroll->verticalScrollBar()->maximum() > 0, "the sections fit: nothing to scroll");
  QVERIFY(!scroll->isAncestorOf(page.saveButton()));
  const QList<QGroupBox*> sections = scroll->widget()->findChildren<QGroupBox*>();
  QVERIFY(sections.size() >= 9);
  for (QGroupBox* section : sections) {
    scroll->ensureWidgetVisible(section);
    // Lets pending scroll and layout events run before positions are measured.
    QApplication::processEvents();
    // The button's own coordinates are relative to its parent, so they are mapped to the page
    // before being compared with the page's rectangle.
    const QRect save(page.saveButton()->mapTo(&page, QPoint(0, 0)), page.saveButton()->size());
    QVERIFY2(page.saveButton()->isVisible() && page.rect().contains(save), qPrintable(section->title()));
    // bottom() is the last row inside the area, not the one after it: an area 400 high starting at
    // 0 has its bottom at 399.
    QVERIFY2(save.top() >= scroll->geometry().bottom(), qPrintable(section->title()));
  }
  QSignalSpy save(&page, &SettingsPage::saveRequested);
  page.saveButton()->click();
  QCOMPARE(save.count(), 1);
}

// After a refusal the page scrolls to the field it names, which takes the
// focus, from wherever the page was scrolled.
void SettingsPageTest::aRefusalTakesTheSellerToItsField() {
  CollectionSettings settings;
  SellerOptions seller;
  SellerOptionValues on;
  // The price fields are among those visited below, and they can take the focus only while the
  // price rule is on.
  on.price.enabled = true;
  seller.setValues(on);
  SettingsPage page(settings);
  page.addSection(new SellerOptionsSection(seller));
  page.resize(702, 466);
  page.QWidget::show();
  // Waits for an active window, not just an exposed one, because hasFocus() is true only inside
  // the active window.
  QVERIFY(QTest::qWaitForWindowActive(&page));
  QScrollArea* scroll = page.scrollArea();
  const QRect viewport = scroll->viewport()->rect();
  for (SettingsField field :
       {SettingsField::ShopCategories, SettingsField::PictureFailureChoice, SettingsField::City,
        SettingsField::ReplacementLink, SettingsField::PricePercent, SettingsField::PriceFixed,
        SettingsField::PriceFloor, SettingsField::PortableFolder, SettingsField::PostageId, SettingsField::Province}) {
    const char* name = SettingsFieldName(field);
    // The field's name doubles as the object name of its control, which ties SettingsFieldName()
    // to the widgets on the page.
    auto* control = page.findChild<QWidget*>(QString::fromLatin1(name));
    QVERIFY2(control != nullptr, name);
    // Start from the other end of the page.
    QScrollBar* bar = scroll->verticalScrollBar();
    // Jumps to whichever end is farther away. With a maximum of 600, a value of 400 goes to 0 and
    // a value of 200 goes to 600.
    bar->setValue(bar->value() > bar->maximum() / 2 ? 0 : bar->maximum());
    QApplication::processEvents();
    QVERIFY(page.showField(field));
    QApplication::processEvents();
    // Polls instead of checking once, since the focus may arrive only with later events.
    QTRY_VERIFY2(control->hasFocus(), name);
    const QRect shown(control->mapTo(scroll->viewport(), QPoint(0, 0)), control->size());
    // The whole control has to lie inside the viewport; one cut off at an edge does not count as
    // shown.
    QVERIFY2(viewport.contains(shown), name);
  }
}

}  // namespace jhc

QTEST_MAIN(jhc::SettingsPageTest)
#include "settings_page_test.moc"
