#pragma once
// The settings page "宝贝采集设置": four sections of controls bound both ways
// to the core's CollectionSettings, the sections others add below them, all
// scrolling, and under them a bar with "保存配置" that stays in view from
// every section; the owner turns its press into the save.
#include <QWidget>

#include "core/signal.hpp"
#include "settings/collection_settings.hpp"
#include "settings/settings_field.hpp"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QVBoxLayout;

namespace jhc {

class SettingsPage final : public QWidget {
  Q_OBJECT
 public:
  explicit SettingsPage(CollectionSettings& settings, QWidget* parent = nullptr);

  QPushButton* saveButton() const { return m_save; }
  QScrollArea* scrollArea() const { return m_scroll; }
  // Puts a section under the four and those added before it. A control a
  // save can refuse carries its field's name (SettingsFieldName) as its
  // object name.
  void addSection(QWidget* section);
  // Scrolls to the field's control and gives it the focus; false when the
  // page has no such control.
  bool showField(SettingsField field);

 signals:
  void saveRequested();
  void checkServicesRequested();

 private:
  void build();
  void connectControls();
  // Copies the model's state into the controls.
  void show(SettingsControl control);
  void showAll();

  CollectionSettings& m_settings;
  QCheckBox* m_downloadDesc = nullptr;
  QCheckBox* m_onlyMarketplace = nullptr;
  QComboBox* m_failureChoice = nullptr;
  QRadioButton* m_linkLeave = nullptr;
  QRadioButton* m_linkRemove = nullptr;
  QRadioButton* m_linkReplace = nullptr;
  QLineEdit* m_replacementLink = nullptr;
  QCheckBox* m_removePromotion = nullptr;
  QCheckBox* m_customSaleProps = nullptr;
  QCheckBox* m_removeSaleProps = nullptr;
  QCheckBox* m_removeAliases = nullptr;
  QRadioButton* m_layout4x = nullptr;
  QRadioButton* m_layoutCurrent = nullptr;
  QRadioButton* m_layout5x = nullptr;
  QPushButton* m_save = nullptr;
  QPushButton* m_checkServices = nullptr;
  QScrollArea* m_scroll = nullptr;
  QVBoxLayout* m_sections = nullptr;
  Subscription m_subscription;
};

}  // namespace jhc
