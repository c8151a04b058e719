#include "settings/collection_settings.hpp"

#include <algorithm>

namespace jhc {

template <class T>
void CollectionSettings::change(T& field, T value, SettingsControl control) {
  if (field == value) return;
  field = std::move(value);
  notify(control);
}

void CollectionSettings::setDownloadDescPictures(bool checked) {
  change(m_downloadDescPictures, checked, SettingsControl::DownloadDescPictures);
}
void CollectionSettings::setOnlyMarketplacePictures(bool checked) {
  change(m_onlyMarketplacePictures, checked, SettingsControl::OnlyMarketplacePictures);
}
void CollectionSettings::setOnlyMarketplacePicturesEnabled(bool enabled) {
  change(m_onlyMarketplacePicturesEnabled, enabled, SettingsControl::OnlyMarketplacePicturesEnabled);
}

void CollectionSettings::setPictureFailureChoice(std::optional<int> index) {
  if (index && (*index < 0 || *index >= static_cast<int>(kPictureFailureChoices.size()))) index.reset();
  change(m_pictureFailureChoice, index, SettingsControl::PictureFailureChoice);
}

std::string CollectionSettings::pictureFailureChoiceText() const {
  if (!m_pictureFailureChoice) return {};
  return kPictureFailureChoices[static_cast<std::size_t>(*m_pictureFailureChoice)];
}

void CollectionSettings::setLinkMode(LinkMode mode) { change(m_linkMode, mode, SettingsControl::LinkMode); }
void CollectionSettings::setReplacementLink(std::string link) {
  change(m_replacementLink, std::move(link), SettingsControl::ReplacementLink);
}
void CollectionSettings::setRemovePromotionTables(bool checked) {
  change(m_removePromotionTables, checked, SettingsControl::RemovePromotionTables);
}
void CollectionSettings::setCollectCustomSaleProps(bool checked) {
  change(m_collectCustomSaleProps, checked, SettingsControl::CollectCustomSaleProps);
}
void CollectionSettings::setRemoveSaleProps(bool checked) {
  change(m_removeSaleProps, checked, SettingsControl::RemoveSaleProps);
}
void CollectionSettings::setRemoveSalePropAliases(bool checked) {
  change(m_removeSalePropAliases, checked, SettingsControl::RemoveSalePropAliases);
}
void CollectionSettings::setCheckedLayout(PackageLayout layout) {
  change(m_checkedLayout, layout, SettingsControl::PackageLayout);
}

LiveOptions CollectionSettings::liveOptions() const {
  LiveOptions o;
  o.linkMode = m_linkMode;
  o.replacementLink = m_replacementLink;
  o.removePromotionTables = m_removePromotionTables;
  o.removeSaleProps = m_removeSaleProps;
  o.removeSalePropAliases = m_removeSalePropAliases;
  o.layout4xChecked = layout4xChecked();
  return o;
}

AppliedSettings CollectionSettings::applied() const {
  return AppliedSettings{m_pictureMode.load(), m_pictureFailureMode.load(), m_packageVersion.load()};
}

void CollectionSettings::setPictureMode(PictureMode mode) {
  if (m_pictureMode.exchange(mode) != mode) notify(SettingsControl::AppliedValues);
}
void CollectionSettings::setPictureFailureMode(PictureFailureMode mode) {
  if (m_pictureFailureMode.exchange(mode) != mode) notify(SettingsControl::AppliedValues);
}
void CollectionSettings::setPackageVersion(PackageLayout version) {
  if (m_packageVersion.exchange(version) != version) notify(SettingsControl::AppliedValues);
}

void CollectionSettings::notify(SettingsControl control) { m_changed.emit(control); }

LiveOptions ReadLiveOptions(WindowThread& window, const CollectionSettings& settings) {
  LiveOptions options;
  window.call([&] { options = settings.liveOptions(); });
  return options;
}

}  // namespace jhc
