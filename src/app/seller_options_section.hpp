#pragma once
// The seller's options on the settings page, below its four sections: price,
// title, list, package and listing options, bound both ways to the
// SellerOptions model. "保存配置" saves them with the rest.
#include <QWidget>

#include "core/signal.hpp"
#include "settings/seller_options.hpp"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace jhc {

class SellerOptionsSection final : public QWidget {
  Q_OBJECT
 public:
  explicit SellerOptionsSection(SellerOptions& options, QWidget* parent = nullptr);

 private:
  void build();
  void showValues();
  // The controls' state as values, handed to the model.
  void takeControls();

  SellerOptions& m_options;
  QCheckBox* m_priceOn = nullptr;
  QLineEdit* m_percent = nullptr;
  QLineEdit* m_fixed = nullptr;
  QComboBox* m_rounding = nullptr;
  QLineEdit* m_floor = nullptr;
  QCheckBox* m_titleRules = nullptr;
  QCheckBox* m_cutLongTitles = nullptr;
  QCheckBox* m_skipDuplicates = nullptr;
  QCheckBox* m_keepList = nullptr;
  QLineEdit* m_portableFolder = nullptr;
  QCheckBox* m_zip = nullptr;
  QCheckBox* m_outerIdFromSource = nullptr;
  QLineEdit* m_postageId = nullptr;
  QLineEdit* m_province = nullptr;
  QLineEdit* m_city = nullptr;
  QLineEdit* m_shopCategories = nullptr;
  bool m_showing = false;
  Subscription m_subscription;
};

}  // namespace jhc
