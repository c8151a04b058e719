// The seller's options on the settings page, bound to their model: what the
// model holds shows, what the user types and ticks reaches the model, and
// the price boxes are usable only with the price rule on.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QtTest>

#include "app/seller_options_section.hpp"
#include "qt/qt_text.hpp"
#include "shell/listing_option_texts.hpp"
#include "shell/seller_option_texts.hpp"

namespace jhc {
namespace {

// Builds a SellerOptionsSection on a SellerOptions model and checks the binding in both
// directions: setValues() must show in the controls, and clicks, keystrokes and an input-method
// commit must come back out of values(). Controls are found by walking the widget tree, Check() by
// the visible caption and Named() by the accessible name, so those strings are under test as well.
// Each test declares the model before the section, so the section is destroyed first and never
// refers to a dead model.
QCheckBox* Check(QWidget& w, const char* caption) {
  for (QCheckBox* box : w.findChildren<QCheckBox*>())
    if (box->text() == QtText(caption)) return box;
  return nullptr;
}

// The first control of type T with this accessible name wins, so a name has to be unique among
// controls of that type under w. With no match the result is null.
template <typename T>
T* Named(QWidget& w, const char* name) {
  for (T* control : w.findChildren<T*>())
    if (control->accessibleName() == QtText(name)) return control;
  return nullptr;
}

}  // namespace

class SellerOptionsSectionTest : public QObject {
  Q_OBJECT
 private slots:
  void modelShowsInTheControls();
  void userInputReachesTheModel();
  void listingDefaultsShowAndReachTheModel();
};

void SellerOptionsSectionTest::modelShowsInTheControls() {
  SellerOptions options;
  SellerOptionsSection section(options);
  // A fresh model has the price rule off; the caption is looked up once for null before its state
  // is read.
  QVERIFY(Check(section, kPriceRuleCaption) && !Check(section, kPriceRuleCaption)->isChecked());
  QVERIFY(!Named<QLineEdit>(section, kPricePercentName)->isEnabled());

  SellerOptionValues v;
  // The amounts are texts, not numbers, so "2.5" must come back exactly as given. Point99 is
  // expected at index 3 of the rounding list.
  v.price = PriceRule{true, "15", "2.5", PriceRounding::Point99, "9.9"};
  v.skipDuplicates = true;
  v.cutLongTitles = true;
  // The closing backslash belongs to the value and must survive the trip into the box.
  v.portableFolder = "D:\\包\\";
  v.zipPackage = true;
  options.setValues(v);
  QVERIFY(Check(section, kPriceRuleCaption)->isChecked());
  QCOMPARE(Named<QLineEdit>(section, kPricePercentName)->text(), u"15"_qs);
  QVERIFY(Named<QLineEdit>(section, kPricePercentName)->isEnabled());
  QCOMPARE(Named<QLineEdit>(section, kPriceFixedName)->text(), u"2.5"_qs);
  QCOMPARE(Named<QLineEdit>(section, kPriceFloorName)->text(), u"9.9"_qs);
  QCOMPARE(Named<QComboBox>(section, kPriceRoundingName)->currentIndex(), 3);
  QVERIFY(Check(section, kSkipDuplicatesCaption)->isChecked());
  QVERIFY(Check(section, kCutLongTitlesCaption)->isChecked());
  // This option was left at its default, so a tick here would mean that a control is bound to the
  // wrong value.
  QVERIFY(!Check(section, kKeepListCaption)->isChecked());
  QCOMPARE(Named<QLineEdit>(section, kPortableFolderName)->text(), u"D:\\包\\"_qs);
  QVERIFY(Check(section, kZipPackageCaption)->isChecked());
  // Setting the model from the controls' own state changes nothing more.
  QCOMPARE(options.values(), v);
}

void SellerOptionsSectionTest::userInputReachesTheModel() {
  SellerOptions options;
  SellerOptionsSection section(options);
  // This click comes before the typing because the percent box is disabled while the rule is off,
  // and a disabled widget ignores key events.
  Check(section, kPriceRuleCaption)->click();
  QVERIFY(options.values().price.enabled);
  QLineEdit* percent = Named<QLineEdit>(section, kPricePercentName);
  // With all text selected, the first key replaces what the box held instead of adding to it.
  percent->selectAll();
  QTest::keyClicks(percent, "12.5");
  QCOMPARE(options.values().price.percent, std::string("12.5"));
  QComboBox* rounding = Named<QComboBox>(section, kPriceRoundingName);
  rounding->setCurrentIndex(2);
  // Qt sends activated() only for a user's own pick, not for setCurrentIndex(), so the test emits
  // it to stand for that pick.
  emit rounding->activated(2);
  QCOMPARE(options.values().price.rounding, PriceRounding::Point9);
  Check(section, kTitleRulesCaption)->click();
  Check(section, kKeepListCaption)->click();
  // Two neighbouring boxes have been clicked by now, and neither may have switched this option on.
  QVERIFY(!options.values().cutLongTitles);
  Check(section, kCutLongTitlesCaption)->click();
  QVERIFY(options.values().cutLongTitles);
  QVERIFY(options.values().applyTitleRules);
  QVERIFY(options.values().keepListBetweenStarts);
  QTest::keyClicks(Named<QLineEdit>(section, kPortableFolderName), "E:\\pkg");
  QCOMPARE(options.values().portableFolder, std::string("E:\\pkg"));
  // Typing keeps the cursor where the user types.
  QCOMPARE(percent->text(), u"12.5"_qs);
}

void SellerOptionsSectionTest::listingDefaultsShowAndReachTheModel() {
  SellerOptions options;
  SellerOptionsSection section(options);
  QGroupBox* group = nullptr;
  for (QGroupBox* box : section.findChildren<QGroupBox*>())
    if (box->title() == QtText(kListingOptionsCaption)) group = box;
  QVERIFY(group != nullptr);
  // Searching from the group rather than the whole section also proves that the control sits
  // inside that group.
  QCheckBox* outerId = Check(*group, kOuterIdFromSourceCaption);
  QVERIFY(outerId && !outerId->isChecked());
  for (const char* name : {kPostageIdName, kLocationProvinceName, kLocationCityName, kShopCategoriesName}) {
    QLineEdit* box = Named<QLineEdit>(*group, name);
    QVERIFY2(box && box->text().isEmpty(), name);
  }

  SellerOptionValues v;
  v.listing = ListingDefaults{true, "12345", "浙江", "杭州", "111,222"};
  options.setValues(v);
  QVERIFY(outerId->isChecked());
  QCOMPARE(Named<QLineEdit>(section, kPostageIdName)->text(), u"12345"_qs);
  QCOMPARE(Named<QLineEdit>(section, kLocationProvinceName)->text(), u"浙江"_qs);
  QCOMPARE(Named<QLineEdit>(section, kLocationCityName)->text(), u"杭州"_qs);
  QCOMPARE(Named<QLineEdit>(section, kShopCategoriesName)->text(), u"111,222"_qs);
  QCOMPARE(options.values(), v);

  outerId->click();
  QLineEdit* city = Named<QLineEdit>(section, kLocationCityName);
  // The selection makes the commit replace 杭州; without it the new text would be inserted beside
  // the old.
  city->selectAll();
  // Chinese arrives from an input method, as a commit.
  QInputMethodEvent commit;
  commit.setCommitString(u"宁波"_qs);
  QApplication::sendEvent(city, &commit);
  // setText() left the cursor at the end, so the keys extend "111,222" to "111,222,333".
  QTest::keyClicks(Named<QLineEdit>(section, kShopCategoriesName), ",333");
  const ListingDefaults typed = options.values().listing;
  QVERIFY(!typed.outerIdFromSource);
  QCOMPARE(typed.city, std::string("宁波"));
  // Province and postage id were not touched, so editing their neighbours must leave them as they
  // were set.
  QCOMPARE(typed.province, std::string("浙江"));
  QCOMPARE(typed.shopCategories, std::string("111,222,333"));
  QCOMPARE(typed.postageId, std::string("12345"));
}

}  // namespace jhc

// Creates the application object before any test builds a widget, then runs the private slots in
// the order they are declared.
QTEST_MAIN(jhc::SellerOptionsSectionTest)
#include "seller_options_section_test.moc"
