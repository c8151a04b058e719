#include "app/settings_page.hpp"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "qt/qt_text.hpp"
#include "shell/settings_page_texts.hpp"

namespace jhc {
namespace {

// The replacement box has no caption of its own; the radio button before it names it.
constexpr const char* kReplacementLinkName = "待替换链接";

QLabel* Note(const char* text, QWidget* parent) {
  auto* label = new QLabel(QtText(text), parent);
  label->setAccessibleDescription(label->text());
  return label;
}

}  // namespace

SettingsPage::SettingsPage(CollectionSettings& settings, QWidget* parent) : QWidget(parent), m_settings(settings) {
  build();
  showAll();
  connectControls();
  m_subscription = m_settings.subscribe([this](SettingsControl control) { show(control); });
}

void SettingsPage::build() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  m_scroll = new QScrollArea(this);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_scroll->setWidgetResizable(true);
  auto* content = new QWidget(m_scroll);
  m_sections = new QVBoxLayout(content);
  m_sections->setContentsMargins(7, 5, 7, 5);
  auto* frame = new QGroupBox(QtText(kSettingsPageTitle), content);
  m_sections->addWidget(frame);
  m_sections->addStretch();
  m_scroll->setWidget(content);
  outer->addWidget(m_scroll, 1);
  auto* sections = new QVBoxLayout(frame);

  auto* pictures = new QGroupBox(QtText(kPictureOptionsCaption), frame);
  auto* pictureRows = new QVBoxLayout(pictures);
  m_downloadDesc = new QCheckBox(QtText(kDownloadDescPicturesCaption), pictures);
  pictureRows->addWidget(m_downloadDesc);
  auto* onlyRow = new QHBoxLayout();
  m_onlyMarketplace = new QCheckBox(QtText(kOnlyMarketplacePicturesCaption), pictures);
  onlyRow->addWidget(m_onlyMarketplace);
  onlyRow->addWidget(Note(kOnlyMarketplacePicturesNote, pictures));
  onlyRow->addStretch();
  pictureRows->addLayout(onlyRow);
  auto* failureRow = new QHBoxLayout();
  auto* failureLabel = Note(kPictureFailureCaption, pictures);
  m_failureChoice = new QComboBox(pictures);
  for (const char* choice : kPictureFailureChoices) m_failureChoice->addItem(QtText(choice));
  m_failureChoice->setAccessibleName(QtText(kPictureFailureCaption));
  failureLabel->setBuddy(m_failureChoice);
  failureRow->addWidget(failureLabel);
  failureRow->addWidget(m_failureChoice);
  failureRow->addWidget(Note(kPictureFailureNote, pictures));
  failureRow->addStretch();
  pictureRows->addLayout(failureRow);
  sections->addWidget(pictures);

  auto* links = new QGroupBox(QtText(kLinkOptionsCaption), frame);
  auto* linkRows = new QVBoxLayout(links);
  m_linkLeave = new QRadioButton(QtText(kLinkLeaveCaption), links);
  m_linkRemove = new QRadioButton(QtText(kLinkRemoveCaption), links);
  m_linkReplace = new QRadioButton(QtText(kLinkReplaceCaption), links);
  m_replacementLink = new QLineEdit(links);
  m_replacementLink->setAccessibleName(QtText(kReplacementLinkName));
  auto* linkGroup = new QButtonGroup(links);
  linkGroup->addButton(m_linkLeave);
  linkGroup->addButton(m_linkRemove);
  linkGroup->addButton(m_linkReplace);
  linkRows->addWidget(m_linkLeave);
  linkRows->addWidget(m_linkRemove);
  auto* replaceRow = new QHBoxLayout();
  replaceRow->addWidget(m_linkReplace);
  replaceRow->addWidget(m_replacementLink, 1);
  linkRows->addLayout(replaceRow);
  sections->addWidget(links);

  auto* special = new QGroupBox(QtText(kSpecialOptionsCaption), frame);
  auto* specialRows = new QVBoxLayout(special);
  m_removePromotion = new QCheckBox(QtText(kRemovePromotionTablesCaption), special);
  m_customSaleProps = new QCheckBox(QtText(kCollectCustomSalePropsCaption), special);
  m_removeSaleProps = new QCheckBox(QtText(kRemoveSalePropsCaption), special);
  m_removeAliases = new QCheckBox(QtText(kRemoveSalePropAliasesCaption), special);
  specialRows->addWidget(m_removePromotion);
  specialRows->addWidget(m_customSaleProps);
  specialRows->addWidget(m_removeSaleProps);
  specialRows->addWidget(m_removeAliases);
  sections->addWidget(special);

  auto* generation = new QGroupBox(QtText(kGenerationOptionsCaption), frame);
  auto* generationRow = new QHBoxLayout(generation);
  m_layout4x = new QRadioButton(QtText(kLayout4xCaption), generation);
  m_layout5x = new QRadioButton(QtText(kLayout5xCaption), generation);
  m_layoutCurrent = new QRadioButton(QtText(kLayoutCurrentCaption), generation);
  auto* layoutGroup = new QButtonGroup(generation);
  layoutGroup->addButton(m_layout4x);
  layoutGroup->addButton(m_layout5x);
  layoutGroup->addButton(m_layoutCurrent);
  generationRow->addWidget(m_layout4x);
  generationRow->addWidget(m_layout5x);
  generationRow->addWidget(m_layoutCurrent);
  generationRow->addStretch();
  sections->addWidget(generation);

  auto* bar = new QFrame(this);
  bar->setFrameShape(QFrame::StyledPanel);
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(7, 4, 7, 4);
  m_checkServices = new QPushButton(QtText(kServiceCheckCaption), bar);
  barRow->addWidget(m_checkServices);
  barRow->addStretch();
  m_save = new QPushButton(QtText(kSaveSettingsCaption), bar);
  barRow->addWidget(m_save);
  outer->addWidget(bar);

  m_failureChoice->setObjectName(QString::fromLatin1(SettingsFieldName(SettingsField::PictureFailureChoice)));
  m_replacementLink->setObjectName(QString::fromLatin1(SettingsFieldName(SettingsField::ReplacementLink)));
}

void SettingsPage::addSection(QWidget* section) {
  // Above the stretch that keeps the sections at the top.
  m_sections->insertWidget(m_sections->count() - 1, section);
}

bool SettingsPage::showField(SettingsField field) {
  auto* control = m_scroll->widget()->findChild<QWidget*>(QString::fromLatin1(SettingsFieldName(field)));
  if (control == nullptr) return false;
  m_scroll->ensureWidgetVisible(control, 20, 40);
  control->setFocus(Qt::OtherFocusReason);
  if (auto* box = qobject_cast<QLineEdit*>(control)) box->selectAll();
  return true;
}

void SettingsPage::connectControls() {
  CollectionSettings& s = m_settings;
  connect(m_downloadDesc, &QCheckBox::toggled, this, [&s](bool on) { s.setDownloadDescPictures(on); });
  connect(m_onlyMarketplace, &QCheckBox::toggled, this, [&s](bool on) { s.setOnlyMarketplacePictures(on); });
  connect(m_failureChoice, &QComboBox::currentIndexChanged, this,
          [&s](int index) { s.setPictureFailureChoice(index < 0 ? std::nullopt : std::optional<int>(index)); });
  connect(m_linkLeave, &QRadioButton::toggled, this, [&s](bool on) {
    if (on) s.setLinkMode(LinkMode::Leave);
  });
  connect(m_linkRemove, &QRadioButton::toggled, this, [&s](bool on) {
    if (on) s.setLinkMode(LinkMode::Remove);
  });
  connect(m_linkReplace, &QRadioButton::toggled, this, [&s](bool on) {
    if (on) s.setLinkMode(LinkMode::Replace);
  });
  connect(m_replacementLink, &QLineEdit::textChanged, this,
          [&s](const QString& text) { s.setReplacementLink(GbkText(text)); });
  connect(m_removePromotion, &QCheckBox::toggled, this, [&s](bool on) { s.setRemovePromotionTables(on); });
  connect(m_customSaleProps, &QCheckBox::toggled, this, [&s](bool on) { s.setCollectCustomSaleProps(on); });
  connect(m_removeSaleProps, &QCheckBox::toggled, this, [&s](bool on) { s.setRemoveSaleProps(on); });
  connect(m_removeAliases, &QCheckBox::toggled, this, [&s](bool on) { s.setRemoveSalePropAliases(on); });
  const auto chooses = [this, &s](QRadioButton* button, PackageLayout layout) {
    connect(button, &QRadioButton::toggled, this, [&s, layout](bool on) {
      if (on) s.setCheckedLayout(layout);
    });
  };
  chooses(m_layout4x, PackageLayout::V4X);
  chooses(m_layout5x, PackageLayout::V5X);
  chooses(m_layoutCurrent, PackageLayout::Current);
  connect(m_save, &QPushButton::clicked, this, &SettingsPage::saveRequested);
  connect(m_checkServices, &QPushButton::clicked, this, &SettingsPage::checkServicesRequested);
}

void SettingsPage::showAll() {
  for (SettingsControl control :
       {SettingsControl::DownloadDescPictures, SettingsControl::OnlyMarketplacePictures,
        SettingsControl::OnlyMarketplacePicturesEnabled, SettingsControl::PictureFailureChoice,
        SettingsControl::LinkMode, SettingsControl::ReplacementLink, SettingsControl::RemovePromotionTables,
        SettingsControl::CollectCustomSaleProps, SettingsControl::RemoveSaleProps,
        SettingsControl::RemoveSalePropAliases, SettingsControl::PackageLayout})
    show(control);
}

void SettingsPage::show(SettingsControl control) {
  const CollectionSettings& s = m_settings;
  const auto check = [](QAbstractButton* button, bool on) {
    const QSignalBlocker block(button);
    button->setChecked(on);
  };
  switch (control) {
    case SettingsControl::DownloadDescPictures:
      check(m_downloadDesc, s.downloadDescPictures());
      break;
    case SettingsControl::OnlyMarketplacePictures:
      check(m_onlyMarketplace, s.onlyMarketplacePictures());
      break;
    case SettingsControl::OnlyMarketplacePicturesEnabled:
      m_onlyMarketplace->setEnabled(s.onlyMarketplacePicturesEnabled());
      break;
    case SettingsControl::PictureFailureChoice: {
      const QSignalBlocker block(m_failureChoice);
      m_failureChoice->setCurrentIndex(s.pictureFailureChoice().value_or(-1));
      break;
    }
    case SettingsControl::LinkMode:
      check(m_linkLeave, s.linkMode() == LinkMode::Leave);
      check(m_linkRemove, s.linkMode() == LinkMode::Remove);
      check(m_linkReplace, s.linkMode() == LinkMode::Replace);
      break;
    case SettingsControl::ReplacementLink:
      if (GbkText(m_replacementLink->text()) != s.replacementLink()) {
        const QSignalBlocker block(m_replacementLink);
        m_replacementLink->setText(QtText(s.replacementLink()));
      }
      break;
    case SettingsControl::RemovePromotionTables:
      check(m_removePromotion, s.removePromotionTables());
      break;
    case SettingsControl::CollectCustomSaleProps:
      check(m_customSaleProps, s.collectCustomSaleProps());
      break;
    case SettingsControl::RemoveSaleProps:
      check(m_removeSaleProps, s.removeSaleProps());
      break;
    case SettingsControl::RemoveSalePropAliases:
      check(m_removeAliases, s.removeSalePropAliases());
      break;
    case SettingsControl::PackageLayout:
      check(m_layout4x, s.checkedLayout() == PackageLayout::V4X);
      check(m_layout5x, s.checkedLayout() == PackageLayout::V5X);
      check(m_layoutCurrent, s.checkedLayout() == PackageLayout::Current);
      break;
    case SettingsControl::AppliedValues:
      break;
  }
}

}  // namespace jhc
