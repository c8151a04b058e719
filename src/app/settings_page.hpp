#pragma once
// The settings page "宝贝采集设置": four sections of controls bound both ways
// to the core's CollectionSettings, and the button "保存配置", whose press
// the owner turns into the save.
#include <QWidget>

#include "core/signal.hpp"
#include "settings/collection_settings.hpp"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace jhc {

class SettingsPage final : public QWidget {
  Q_OBJECT
 public:
  explicit SettingsPage(CollectionSettings& settings, QWidget* parent = nullptr);

  QPushButton* saveButton() const { return m_save; }

 signals:
  void saveRequested();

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
  Subscription m_subscription;
};

}  // namespace jhc
