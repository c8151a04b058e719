/*
 * Shows the seller's options as grouped controls and writes every change straight back to the
 * shared SellerOptions. Data runs in a circle: a user's change reaches takeControls(), which sets
 * the values, and the subscription calls showValues() to show values that changed. m_showing
 * breaks that circle while controls are being filled by code. An option added here needs its
 * control in build(), a line in both showValues() and takeControls(), and a signal connected in
 * the constructor.
 */
#include "app/seller_options_section.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <utility>

#include "qt/qt_text.hpp"
#include "settings/settings_field.hpp"
#include "shell/listing_option_texts.hpp"
#include "shell/seller_option_texts.hpp"

namespace jhc {
namespace {

// The position in this array is the index in the rounding box, so its order must match that of
// kPriceRoundingChoices. Choosing the third entry, index 2, stores Point9.
constexpr PriceRounding kRoundings[4] = {PriceRounding::None, PriceRounding::WholeYuan, PriceRounding::Point9,
                                         PriceRounding::Point99};

QLineEdit* AmountBox(const char* name, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setAccessibleName(QtText(name));
  box->setMaximumWidth(70);
  return box;
}

// The text is also set as the accessible description, so it can be read through the accessibility
// interface as well as on screen.
QLabel* Caption(const char* text, QWidget* parent) {
  auto* label = new QLabel(QtText(text), parent);
  label->setAccessibleDescription(label->text());
  return label;
}

QLineEdit* TextBox(const char* name, const char* placeholder, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setAccessibleName(QtText(name));
  box->setPlaceholderText(QtText(placeholder));
  return box;
}

}  // namespace

// The order matters: build() creates the controls that showValues() fills, and the change signals
// are connected only after that first filling. The options are held by reference and must outlive
// this widget.
SellerOptionsSection::SellerOptionsSection(SellerOptions& options, QWidget* parent)
    : QWidget(parent), m_options(options) {
  build();
  showValues();
  m_subscription = m_options.subscribe([this] { showValues(); });
  // toggled also fires when code calls setChecked(), so these boxes depend on the m_showing guard.
  for (QCheckBox* box :
       {m_priceOn, m_titleRules, m_cutLongTitles, m_skipDuplicates, m_keepList, m_zip, m_outerIdFromSource})
    connect(box, &QCheckBox::toggled, this, [this] { takeControls(); });
  // textEdited fires only for the user's typing, not for setText(), so filling a box does not come
  // back as a change.
  for (QLineEdit* box :
       {m_percent, m_fixed, m_floor, m_portableFolder, m_postageId, m_province, m_city, m_shopCategories})
    connect(box, &QLineEdit::textEdited, this, [this] { takeControls(); });
  // activated likewise reports only a choice made by the user, not setCurrentIndex().
  connect(m_rounding, &QComboBox::activated, this, [this] { takeControls(); });
  // The boxes a save can refuse, found by the page under their fields' names.
  const std::pair<QLineEdit*, SettingsField> fields[] = {
      {m_percent, SettingsField::PricePercent},
      {m_fixed, SettingsField::PriceFixed},
      {m_floor, SettingsField::PriceFloor},
      {m_portableFolder, SettingsField::PortableFolder},
      {m_postageId, SettingsField::PostageId},
      {m_province, SettingsField::Province},
      {m_city, SettingsField::City},
      {m_shopCategories, SettingsField::ShopCategories},
  };
  // The object name is what a search such as findChild() goes by, so a box left out of the table
  // above cannot be found by its field.
  for (const auto& [box, field] : fields) box->setObjectName(QString::fromLatin1(SettingsFieldName(field)));
}

// Only creates and arranges the controls; it sets no values and connects no signals. Each group
// box is parented to this widget and owns the controls inside it, so nothing here needs deleting.
void SellerOptionsSection::build() {
  auto* sections = new QVBoxLayout(this);
  sections->setContentsMargins(0, 0, 0, 0);

  auto* price = new QGroupBox(QtText(kPriceOptionsCaption), this);
  auto* priceRows = new QVBoxLayout(price);
  m_priceOn = new QCheckBox(QtText(kPriceRuleCaption), price);
  priceRows->addWidget(m_priceOn);
  // Created without a parent: addLayout() below hands the row to the group's layout, which then
  // owns it.
  auto* priceRow = new QHBoxLayout;
  m_percent = AmountBox(kPricePercentName, price);
  m_fixed = AmountBox(kPriceFixedName, price);
  m_floor = AmountBox(kPriceFloorName, price);
  m_rounding = new QComboBox(price);
  m_rounding->setAccessibleName(QtText(kPriceRoundingName));
  // The items go in by position and carry no data of their own, so only their index links them to
  // kRoundings.
  for (const char* choice : kPriceRoundingChoices) m_rounding->addItem(QtText(choice));
  priceRow->addWidget(Caption(kPricePercentName, price));
  priceRow->addWidget(m_percent);
  priceRow->addWidget(new QLabel(QStringLiteral("%"), price));
  priceRow->addWidget(Caption(kPriceFixedName, price));
  priceRow->addWidget(m_fixed);
  priceRow->addWidget(Caption(kPriceRoundingName, price));
  priceRow->addWidget(m_rounding);
  priceRow->addWidget(Caption(kPriceFloorName, price));
  priceRow->addWidget(m_floor);
  // The stretch takes the spare width, which keeps the short amount boxes together at the left.
  priceRow->addStretch(1);
  priceRows->addLayout(priceRow);
  sections->addWidget(price);

  auto* title = new QGroupBox(QtText(kTitleOptionsCaption), this);
  auto* titleRows = new QVBoxLayout(title);
  m_titleRules = new QCheckBox(QtText(kTitleRulesCaption), title);
  titleRows->addWidget(m_titleRules);
  m_cutLongTitles = new QCheckBox(QtText(kCutLongTitlesCaption), title);
  titleRows->addWidget(m_cutLongTitles);
  sections->addWidget(title);

  auto* list = new QGroupBox(QtText(kListOptionsCaption), this);
  auto* listRow = new QHBoxLayout(list);
  m_skipDuplicates = new QCheckBox(QtText(kSkipDuplicatesCaption), list);
  m_keepList = new QCheckBox(QtText(kKeepListCaption), list);
  listRow->addWidget(m_skipDuplicates);
  listRow->addWidget(m_keepList);
  listRow->addStretch(1);
  sections->addWidget(list);

  auto* portable = new QGroupBox(QtText(kPortableOptionsCaption), this);
  auto* portableRows = new QVBoxLayout(portable);
  auto* folderRow = new QHBoxLayout;
  m_portableFolder = new QLineEdit(portable);
  m_portableFolder->setAccessibleName(QtText(kPortableFolderName));
  m_portableFolder->setPlaceholderText(QtText(kPortableFolderPlaceholder));
  folderRow->addWidget(Caption(kPortableFolderName, portable));
  // The stretch factor gives the folder box all the width its caption leaves.
  folderRow->addWidget(m_portableFolder, 1);
  portableRows->addLayout(folderRow);
  m_zip = new QCheckBox(QtText(kZipPackageCaption), portable);
  portableRows->addWidget(m_zip);
  sections->addWidget(portable);

  auto* listing = new QGroupBox(QtText(kListingOptionsCaption), this);
  auto* listingRows = new QVBoxLayout(listing);
  m_outerIdFromSource = new QCheckBox(QtText(kOuterIdFromSourceCaption), listing);
  listingRows->addWidget(m_outerIdFromSource);
  auto* listingRow = new QHBoxLayout;
  m_postageId = TextBox(kPostageIdName, kPostageIdPlaceholder, listing);
  m_province = TextBox(kLocationProvinceName, kLocationPlaceholder, listing);
  m_city = TextBox(kLocationCityName, kLocationPlaceholder, listing);
  listingRow->addWidget(Caption(kPostageIdName, listing));
  listingRow->addWidget(m_postageId);
  listingRow->addWidget(Caption(kLocationProvinceName, listing));
  listingRow->addWidget(m_province);
  listingRow->addWidget(Caption(kLocationCityName, listing));
  listingRow->addWidget(m_city);
  listingRows->addLayout(listingRow);
  auto* categoryRow = new QHBoxLayout;
  m_shopCategories = TextBox(kShopCategoriesName, kShopCategoriesPlaceholder, listing);
  categoryRow->addWidget(Caption(kShopCategoriesName, listing));
  categoryRow->addWidget(m_shopCategories, 1);
  listingRows->addLayout(categoryRow);
  sections->addWidget(listing);
}

// Copies the options into the controls, at the start and again whenever the subscription reports a
// change.
void SellerOptionsSection::showValues() {
  const SellerOptionValues& v = m_options.values();
  // Without this flag the first setChecked() that changes a box would run takeControls() while the
  // other controls still hold old values, and those would overwrite the new ones in the options.
  m_showing = true;
  m_priceOn->setChecked(v.price.enabled);
  // A box being typed in keeps its cursor: only a different text is set.
  auto setText = [](QLineEdit* box, const std::string& gbk) {
    const QString text = QtText(gbk);
    // setText() moves the cursor to the end, which would disturb someone typing in the middle of a
    // text.
    if (box->text() != text) box->setText(text);
  };
  setText(m_percent, v.price.percent);
  setText(m_fixed, v.price.fixed);
  setText(m_floor, v.price.floor);
  // Finds the index for the stored rounding. A value not in kRoundings matches nothing and leaves
  // the choice as it was.
  for (int i = 0; i < 4; ++i)
    if (kRoundings[i] == v.price.rounding) m_rounding->setCurrentIndex(i);
  // With the price rule off these boxes are greyed out but keep their contents, so switching it on
  // again brings the same amounts back.
  for (QLineEdit* box : {m_percent, m_fixed, m_floor}) box->setEnabled(v.price.enabled);
  m_rounding->setEnabled(v.price.enabled);
  m_titleRules->setChecked(v.applyTitleRules);
  m_cutLongTitles->setChecked(v.cutLongTitles);
  m_skipDuplicates->setChecked(v.skipDuplicates);
  m_keepList->setChecked(v.keepListBetweenStarts);
  setText(m_portableFolder, v.portableFolder);
  m_zip->setChecked(v.zipPackage);
  m_outerIdFromSource->setChecked(v.listing.outerIdFromSource);
  setText(m_postageId, v.listing.postageId);
  setText(m_province, v.listing.province);
  setText(m_city, v.listing.city);
  setText(m_shopCategories, v.listing.shopCategories);
  m_showing = false;
}

// Reads all the controls on every change, whichever one sent the signal. Texts are taken as typed
// and not checked here, so a half-typed amount reaches the options too.
void SellerOptionsSection::takeControls() {
  if (m_showing) return;
  // Starts from a copy of the current values, so that whatever has no control here keeps its
  // value.
  SellerOptionValues v = m_options.values();
  v.price.enabled = m_priceOn->isChecked();
  v.price.percent = GbkText(m_percent->text());
  v.price.fixed = GbkText(m_fixed->text());
  v.price.floor = GbkText(m_floor->text());
  const int rounding = m_rounding->currentIndex();
  // An empty choice has index -1; the rounding already stored is then kept.
  if (rounding >= 0 && rounding < 4) v.price.rounding = kRoundings[rounding];
  v.applyTitleRules = m_titleRules->isChecked();
  v.cutLongTitles = m_cutLongTitles->isChecked();
  v.skipDuplicates = m_skipDuplicates->isChecked();
  v.keepListBetweenStarts = m_keepList->isChecked();
  v.portableFolder = GbkText(m_portableFolder->text());
  v.zipPackage = m_zip->isChecked();
  v.listing.outerIdFromSource = m_outerIdFromSource->isChecked();
  v.listing.postageId = GbkText(m_postageId->text());
  v.listing.province = GbkText(m_province->text());
  v.listing.city = GbkText(m_city->text());
  v.listing.shopCategories = GbkText(m_shopCategories->text());
  // All fields go over in one call, so the options never hold a mix of old and new controls. The
  // price boxes are not enabled or disabled here: that happens when the subscription calls
  // showValues().
  m_options.setValues(std::move(v));
}

}  // namespace jhc
