// The seller's options on the settings page, bound to their model: what the
// model holds shows, what the user types and ticks reaches the model, and
// the price boxes are usable only with the price rule on.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

#include "app/seller_options_section.hpp"
#include "qt/qt_text.hpp"
#include "settings/seller_option_texts.hpp"

namespace jhc {
namespace {

QCheckBox* Check(QWidget& w, const char* caption) {
  for (QCheckBox* box : w.findChildren<QCheckBox*>())
    if (box->text() == QtText(caption)) return box;
  return nullptr;
}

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
};

void SellerOptionsSectionTest::modelShowsInTheControls() {
  SellerOptions options;
  SellerOptionsSection section(options);
  QVERIFY(Check(section, kPriceRuleCaption) && !Check(section, kPriceRuleCaption)->isChecked());
  QVERIFY(!Named<QLineEdit>(section, kPricePercentName)->isEnabled());

  SellerOptionValues v;
  v.price = PriceRule{true, "15", "2.5", PriceRounding::Point99, "9.9"};
  v.skipDuplicates = true;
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
  QVERIFY(!Check(section, kKeepListCaption)->isChecked());
  QCOMPARE(Named<QLineEdit>(section, kPortableFolderName)->text(), u"D:\\包\\"_qs);
  QVERIFY(Check(section, kZipPackageCaption)->isChecked());
  // Setting the model from the controls' own state changes nothing more.
  QCOMPARE(options.values(), v);
}

void SellerOptionsSectionTest::userInputReachesTheModel() {
  SellerOptions options;
  SellerOptionsSection section(options);
  Check(section, kPriceRuleCaption)->click();
  QVERIFY(options.values().price.enabled);
  QLineEdit* percent = Named<QLineEdit>(section, kPricePercentName);
  percent->selectAll();
  QTest::keyClicks(percent, "12.5");
  QCOMPARE(options.values().price.percent, std::string("12.5"));
  QComboBox* rounding = Named<QComboBox>(section, kPriceRoundingName);
  rounding->setCurrentIndex(2);
  emit rounding->activated(2);
  QCOMPARE(options.values().price.rounding, PriceRounding::Point9);
  Check(section, kTitleRulesCaption)->click();
  Check(section, kKeepListCaption)->click();
  QVERIFY(options.values().applyTitleRules);
  QVERIFY(options.values().keepListBetweenStarts);
  QTest::keyClicks(Named<QLineEdit>(section, kPortableFolderName), "E:\\pkg");
  QCOMPARE(options.values().portableFolder, std::string("E:\\pkg"));
  // Typing keeps the cursor where the user types.
  QCOMPARE(percent->text(), u"12.5"_qs);
}

}  // namespace jhc

QTEST_MAIN(jhc::SellerOptionsSectionTest)
#include "seller_options_section_test.moc"
