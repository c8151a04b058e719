#pragma once
// The main window "聚货仓淘宝店铺货品搬运台 V3.50": the header strip that hosts
// the navigation bar, the banner, the pages "采集", "配置" and "帮助", the
// right column with its announcement pane and the skin sliders, the menu
// "功能菜单" and the status bar. It shows the core's models and reports what
// the user did; what a press means is decided by its owner and the core.
#include <QImage>
#include <QMainWindow>
#include <QPoint>
#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "collect/run_controls.hpp"
#include "core/operation_log.hpp"
#include "core/signal.hpp"
#include "itemlist/item_list.hpp"
#include "settings/collection_settings.hpp"
#include "settings/output_location.hpp"
#include "shell/main_window_texts.hpp"
#include "shell/run_status.hpp"
#include "shell/shell_model.hpp"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QStackedWidget;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

namespace jhc {

class ItemListView;
class LogPane;
class SettingsPage;

struct MainWindowModels {
  ItemList& list;
  OperationLog& log;
  CollectionSettings& settings;
  OutputLocation& output;
  const RunControls& controls;
};

// The controls whose enabled state follows the run controls, for tests and
// the accessibility names.
enum class RunButton { Generate, Pause, Stop, AddToList, Import, Change, Delete, Clear, Export };

class MainWindow final : public QMainWindow {
  Q_OBJECT
 public:
  // With a profile, the announcement panes are browsers on it, and the
  // hidden browser shows hiddenPage (the page reads' page); without one
  // (widget tests) they are left out.
  MainWindow(MainWindowModels models, QWebEngineProfile* profile, QWebEnginePage* hiddenPage = nullptr,
             QWidget* parent = nullptr);
  ~MainWindow() override;

  // --- what the owner sets
  void setBanner(const QImage& picture, const QString& text);
  void setAddressLabel(const QString& text);
  void setAddressText(const QString& text);
  QString addressText() const;
  void showPage(ShellPage page);
  ShellPage currentPage() const;
  void setChatPicture(const QImage& picture);
  void setLoginPicture(const QImage& picture);
  // Skin sliders: range and start position.
  void setSlider(int index, int minimum, int maximum, int start, const QString& accessibleName);
  // The window keeps one size; start-up sets its height once.
  void setWindowHeight(int height);
  void setPageControlHeight(int height);
  void setHelpPaneHeight(int height);
  // The status bar: the text and the progress bar of the work going on,
  // nothing when idle.
  void showRunStatus(const RunStatusState& status);
  // Whether a system tray is there to bring a hidden window back; the
  // platform is asked unless a test puts its own answer here.
  void setTrayProbe(std::function<bool()> probe) { m_trayProbe = std::move(probe); }

  // --- parts the owner fills or drives
  QWidget* headerStrip() const { return m_headerStrip; }
  QWebEngineView* hiddenBrowser() const { return m_hiddenBrowser; }
  QWebEngineView* helpPane() const { return m_helpPane; }
  QWebEngineView* sidePane() const { return m_sidePane; }
  ItemListView* itemListView() const { return m_listView; }
  SettingsPage* settingsPage() const { return m_settingsPage; }
  // Puts a section under the settings page's own four, on its scrolling part.
  void addSettingsSection(QWidget* section);
  LogPane* logPane() const { return m_logPane; }
  QPushButton* runButton(RunButton button) const;
  QLineEdit* addressBox() const { return m_addressBox; }
  QLineEdit* pathBox() const { return m_pathBox; }
  QLabel* countLabel() const { return m_countLabel; }
  QLabel* bannerText() const { return m_bannerText; }
  QLabel* addressLabel() const { return m_addressLabel; }
  QSlider* slider(int index) const { return m_sliders.at(static_cast<std::size_t>(index)); }
  QPushButton* chatButton() const { return m_chatButton; }
  QPushButton* loginButton() const { return m_loginButton; }
  QLabel* statusText() const { return m_statusText; }
  QProgressBar* progressBar() const { return m_progressBar; }
  // The right column's frame, which holds the announcement pane.
  QWidget* rightColumn() const { return m_rightColumn; }

 signals:
  // Button presses of the collect page.
  void addToListRequested();
  void changeOutputRequested();
  void generateRequested();
  void pauseRequested();
  void stopRequested();
  void deleteRequested();
  void clearRequested();
  void importRequested();
  void exportRequested();
  void chatRequested();
  void loginRequested();
  // A right click on the item list, at this global position.
  void listMenuRequested(const QPoint& globalPosition);
  // An item of "功能菜单".
  void functionMenuCommand(jhc::NavigationCommand command);
  // "打开数据包…" of "功能菜单".
  void openPackageRequested();
  // The address box: the left button pressed in it, and the focus leaving it.
  void addressPressed();
  void addressLeft();
  // The left button released on skin slider index (0 hue, 1 saturation, 2 brightness) at its position.
  void sliderReleased(int index, int position);
  // The close box was pressed where hiding would leave no way back.
  void exitRequested();
  // The window became active or lost the focus (the navigation bar redraws).
  void activationChanged();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* buildCollectPage();
  void buildFunctionMenu();
  void buildStatusBar();
  void orderTabs();
  void applyRunControls(const RunControlState& state);
  void showCount();
  // The right column ends above the status bar at any client height.
  void fitRightColumn();

  MainWindowModels m_models;
  std::function<bool()> m_trayProbe;
  QWebEngineProfile* m_profile;
  QWebEnginePage* m_hiddenPage;
  QWidget* m_headerStrip = nullptr;
  QPushButton* m_chatButton = nullptr;
  QLabel* m_bannerPicture = nullptr;
  QLabel* m_bannerText = nullptr;
  QStackedWidget* m_pages = nullptr;
  QLabel* m_addressLabel = nullptr;
  QLineEdit* m_addressBox = nullptr;
  QLineEdit* m_pathBox = nullptr;
  QPushButton* m_loginButton = nullptr;
  ItemListView* m_listView = nullptr;
  QLabel* m_countLabel = nullptr;
  std::array<QPushButton*, 9> m_runButtons{};
  LogPane* m_logPane = nullptr;
  SettingsPage* m_settingsPage = nullptr;
  QWebEngineView* m_hiddenBrowser = nullptr;
  QWebEngineView* m_helpPane = nullptr;
  QWebEngineView* m_sidePane = nullptr;
  QWidget* m_rightColumn = nullptr;
  // Where the window was when it was hidden (to the tray), put back when it is shown.
  std::optional<QPoint> m_placeBeforeHide;
  std::array<QSlider*, 3> m_sliders{};
  QLabel* m_statusText = nullptr;
  QProgressBar* m_progressBar = nullptr;
  Subscription m_listSubscription;
  Subscription m_outputSubscription;
  Subscription m_controlsSubscription;
};

}  // namespace jhc
