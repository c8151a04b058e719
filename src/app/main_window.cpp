/*
 * Lays out the window in fixed pixel positions and connects it between the models and its owner.
 * Model changes come in through three subscriptions that refresh the button states, the path box
 * and the item count, while user actions leave as signals, with those of buttons, menu entries and
 * the exit request queued. The constructor builds the pages before it orders the tabs and applies
 * the run controls, because both steps use widget pointers that the builders fill. Later size
 * changes reach the right column through an event filter on the central widget, and the same
 * filter watches the address box.
 */
#include "app/main_window.hpp"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QShowEvent>
#include <QSlider>
#include <QStackedWidget>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>
#include <algorithm>
#include <utility>
#include <vector>

#include "app/item_list_view.hpp"
#include "app/log_pane.hpp"
#include "app/package_preview_window.hpp"
#include "app/settings_page.hpp"
#include "app/widgets/pictures.hpp"
#include "qt/qt_text.hpp"
#include "shell/close_box.hpp"
#include "shell/settings_page_texts.hpp"

namespace jhc {
namespace {

// The right column's frame as designed, and the gap it keeps above the status bar.
constexpr int kRightColumnTop = 109;
constexpr int kRightColumnHeight = 542;
constexpr int kRightColumnGap = 2;

// A press is handed on once the click has returned, so a dialog it opens
// does not hold up whoever pressed (the accessibility bus waits for clicks).
template <typename Signal>
void Forward(QAbstractButton* button, MainWindow* window, Signal signal) {
  QObject::connect(button, &QAbstractButton::clicked, window, signal, Qt::QueuedConnection);
}

QPushButton* Button(const char* caption, QWidget* parent, int x, int y, int w, int h) {
  auto* button = new QPushButton(QtText(caption), parent);
  button->setGeometry(x, y, w, h);
  return button;
}

// A key on a widget presses a button, as a click on it would: only while it
// may be pressed.
void KeyPresses(QWidget* on, const QKeySequence& key, QAbstractButton* button) {
  auto* shortcut = new QShortcut(key, on);
  // The key works only while the widget itself has the focus, so Delete typed in the address box
  // still edits the text there.
  shortcut->setContext(Qt::WidgetShortcut);
  QObject::connect(shortcut, &QShortcut::activated, button, [button] {
    if (button->isEnabled()) button->click();
  });
}

// A label on a plate, as the captions left of the two boxes.
QLabel* PlateLabel(const char* caption, QWidget* parent, int x, int y) {
  auto* label = new QLabel(QtText(caption), parent);
  // At x 7 the plate covers the pixels 7 to 122 and the boxes beside it start at 122, so the two
  // borders share one column. Changing the width means moving the boxes too.
  label->setGeometry(x, y, 116, 30);
  label->setFrameShape(QFrame::StyledPanel);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

QWebEngineView* Pane(QWebEngineProfile* profile, QWidget* parent, const char* name) {
  auto* view = new QWebEngineView(parent);
  // The view is the page's parent, so the page goes away with it. The profile is only borrowed and
  // shared between panes, and must outlive them.
  view->setPage(new QWebEnginePage(profile, view));
  view->setAccessibleName(QtText(name));
  return view;
}

}  // namespace

MainWindow::MainWindow(MainWindowModels models, QWebEngineProfile* profile, QWebEnginePage* hiddenPage, QWidget* parent)
    : QMainWindow(parent), m_models(models), m_profile(profile), m_hiddenPage(hiddenPage) {
  setWindowTitle(QtText(kMainWindowTitle));
  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("mainClient"));
  setCentralWidget(central);

  m_headerStrip = new QWidget(central);
  m_headerStrip->setGeometry(0, 0, 896, 64);
  m_chatButton = new QPushButton(central);
  m_chatButton->setGeometry(781, 15, 90, 22);
  m_chatButton->setFlat(true);
  m_chatButton->setCursor(Qt::PointingHandCursor);
  m_chatButton->setAccessibleName(QtText(kChatButtonName));
  m_chatButton->setToolTip(QtText(kChatButtonTip));
  m_chatButton->setIconSize(QSize(90, 22));
  Forward(m_chatButton, this, &MainWindow::chatRequested);

  auto* rule = new QFrame(central);
  rule->setGeometry(0, 64, 900, 2);
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);

  m_bannerPicture = new QLabel(central);
  m_bannerPicture->setGeometry(-1, 65, 900, 38);
  // A child of the picture label, so its position counts from the picture's corner and a new
  // pixmap never covers the text.
  m_bannerText = new QLabel(m_bannerPicture);
  m_bannerText->setGeometry(160, 10, 528, 24);
  m_bannerText->setAccessibleName(QtText(kBannerTextName));

  m_pages = new QStackedWidget(central);
  m_pages->setGeometry(-3, 107, 702, 469);
  // The order of the addWidget calls fixes the page numbers: 0 collect, 1 settings, 2 help.
  // showPage and currentPage cast ShellPage straight to and from these numbers, so a page put in
  // between would shift the ones after it.
  m_pages->addWidget(buildCollectPage());
  m_settingsPage = new SettingsPage(m_models.settings);
  m_pages->addWidget(m_settingsPage);
  // The holder is added even without a profile, so the help page keeps its number and is merely
  // empty. Like the other pages it is made without a parent, and the stack takes ownership when it
  // is added.
  auto* helpHolder = new QWidget();
  if (m_profile != nullptr) {
    m_helpPane = Pane(m_profile, helpHolder, kHelpPaneName);
    m_helpPane->setGeometry(1, 28, 700, 361);
  }
  m_pages->addWidget(helpHolder);
  m_pages->widget(0)->setAccessibleName(QtText(kCollectPageName));
  m_settingsPage->setAccessibleName(QtText(kSettingsPageName));
  helpHolder->setAccessibleName(QtText(kHelpPageName));

  auto* rightColumn = new QFrame(central);
  rightColumn->setGeometry(696, 109, 192, 542);
  rightColumn->setFrameShape(QFrame::StyledPanel);
  m_rightColumn = rightColumn;
  if (m_profile != nullptr) {
    // The pane is a sibling of the frame and not its child, so resizing the frame does not touch
    // it and fitRightColumn has to size both. It is created after the frame in order to lie on top
    // of it.
    m_sidePane = Pane(m_profile, central, kSidePaneName);
    m_sidePane->setGeometry(700, 112, 184, 533);
  }

  const int sliderY[] = {88, 113, 137};
  // Made after the side pane on purpose: the second and third sliders, at y 113 and 137, lie
  // within the pane's area, which starts at y 112, and later siblings are stacked above earlier
  // ones.
  for (int i = 0; i < 3; ++i) {
    auto* slider = new QSlider(Qt::Horizontal, central);
    slider->setGeometry(760, sliderY[i], 125, 20);
    // Reports the end of a drag only. Values set from code, as setSlider does, raise no signal
    // here and so cannot loop back to the owner.
    connect(slider, &QSlider::sliderReleased, this, [this, slider, i] { emit sliderReleased(i, slider->value()); });
    m_sliders[static_cast<std::size_t>(i)] = slider;
  }

  buildFunctionMenu();
  buildStatusBar();
  orderTabs();
  // The client shrinks when the window's height is set and whatever the
  // menu and status bar fonts take: the right column ends above the bar.
  central->installEventFilter(this);

  m_controlsSubscription =
      m_models.controls.subscribe([this](const RunControlState& state) { applyRunControls(state); });
  // The subscription is for changes, so the present state is applied once by hand. This needs
  // every entry of m_runButtons to be filled already.
  applyRunControls(m_models.controls.state());
  m_outputSubscription =
      m_models.output.subscribe([this] { m_pathBox->setText(QtText(m_models.output.pathBoxText())); });
  // Only the count text matters here; changes to the rows are taken up by the list view, which has
  // its own subscription.
  m_listSubscription = m_models.list.subscribe([this](const ItemListChange& change) {
    if (change.kind == ItemListChange::Kind::CountTextChanged) showCount();
  });
  showCount();
  // The page is laid out in pixels: the window is not resized or maximised.
  setFixedSize(kMainWindowWidth, kMainWindowDesignHeight);
  // Changing a window flag hides a window that is already on screen, so this belongs here, before
  // the first show.
  setWindowFlag(Qt::WindowMaximizeButtonHint, false);
}

MainWindow::~MainWindow() = default;

QWidget* MainWindow::buildCollectPage() {
  auto* page = new QWidget();
  m_addressLabel = PlateLabel(kInitialAddressLabel, page, 7, 2);
  m_addressBox = new QLineEdit(page);
  m_addressBox->setGeometry(122, 2, 448, 30);
  m_addressBox->setAccessibleName(QtText(kAddressBoxName));
  // Lets eventFilter turn a left press and the loss of focus into addressPressed and addressLeft,
  // which QLineEdit has no signals for in this form.
  m_addressBox->installEventFilter(this);
  m_addressLabel->setBuddy(m_addressBox);
  auto* add = Button(kAddToListCaption, page, 577, 2, 76, 30);
  Forward(add, this, &MainWindow::addToListRequested);
  // Enter goes through the button instead of emitting the request itself, so it obeys the button's
  // enabled state and takes the same queued path as a click.
  connect(m_addressBox, &QLineEdit::returnPressed, add, [add] {
    if (add->isEnabled()) add->click();
  });

  m_loginButton = new QPushButton(page);
  m_loginButton->setGeometry(662, 2, 32, 30);
  m_loginButton->setAccessibleName(QtText(kLoginButtonName));
  m_loginButton->setIconSize(QSize(26, 24));
  // A first picture, so that the button is not blank before setLoginPicture replaces it.
  m_loginButton->setIcon(QIcon(QPixmap::fromImage(RenderPicture(Picture::LoginButton, QSize(26, 24)))));
  m_loginButton->setToolTip(QtText(kLoginButtonTip));
  Forward(m_loginButton, this, &MainWindow::loginRequested);

  auto* pathLabel = PlateLabel(kOutputPathLabel, page, 7, 37);
  m_pathBox = new QLineEdit(QtText(m_models.output.pathBoxText()), page);
  m_pathBox->setGeometry(122, 37, 449, 30);
  // The path is set through "更改", whose checks a typed path would skip.
  m_pathBox->setReadOnly(true);
  m_pathBox->setAccessibleName(QtText(kPathBoxName));
  pathLabel->setBuddy(m_pathBox);
  auto* change = Button(kChangeOutputCaption, page, 578, 37, 76, 30);
  Forward(change, this, &MainWindow::changeOutputRequested);

  if (m_hiddenPage != nullptr) {
    m_hiddenBrowser = new QWebEngineView(page);
    // The page comes from the caller, and setPage does not make the view its owner: whoever made
    // the page keeps it and must see to its lifetime.
    m_hiddenBrowser->setPage(m_hiddenPage);
    m_hiddenBrowser->setGeometry(667, 37, 24, 32);
    m_hiddenBrowser->hide();
  }

  auto* listArea = new QFrame(page);
  listArea->setGeometry(7, 73, 687, 248);
  m_listView = new ItemListView(m_models.list, listArea);
  // Starts one pixel outside the area, so the parent clips the view's left and top border and only
  // the area's own edge is seen there. The view ends at x 563, clear of the count caption at 572.
  m_listView->setGeometry(-1, -1, 564, 248);
  connect(m_listView, &ItemListView::listMenuRequested, this, &MainWindow::listMenuRequested);
  auto* countCaption = new QLabel(QtText(kItemCountCaption), listArea);
  countCaption->setGeometry(572, 6, 56, 20);
  m_countLabel = new QLabel(QtText(m_models.list.countText()), listArea);
  m_countLabel->setGeometry(628, 6, 56, 20);
  m_countLabel->setAccessibleName(QtText(kItemCountName));
  countCaption->setBuddy(m_countLabel);

  // One row of the button table: the slot in m_runButtons, the caption, the place within the list
  // area and the signal to emit. Holding the signal as a member pointer lets a single loop connect
  // them all, so a new button needs a row here, an enumerator and room in the array.
  struct Placed {
    RunButton button;
    const char* caption;
    int x, y, w, h;
    void (MainWindow::*signal)();
  };
  const Placed placed[] = {
      {RunButton::Delete, kDeleteCaption, 588, 30, 72, 24, &MainWindow::deleteRequested},
      {RunButton::Clear, kClearCaption, 588, 57, 72, 24, &MainWindow::clearRequested},
      {RunButton::Import, kImportCaption, 588, 84, 72, 24, &MainWindow::importRequested},
      {RunButton::Export, kExportCaption, 588, 111, 72, 24, &MainWindow::exportRequested},
      {RunButton::Generate, kGenerateCaption, 579, 148, 91, 30, &MainWindow::generateRequested},
      {RunButton::Pause, kPauseCaption, 579, 182, 91, 30, &MainWindow::pauseRequested},
      {RunButton::Stop, kStopCaption, 579, 216, 91, 30, &MainWindow::stopRequested},
  };
  for (const Placed& p : placed) {
    QPushButton* button = Button(p.caption, listArea, p.x, p.y, p.w, p.h);
    Forward(button, this, p.signal);
    m_runButtons[static_cast<std::size_t>(p.button)] = button;
  }
  // The loop filled seven entries; this one and Change below bring it to nine, the size of the
  // array. An entry left out would stay null and fail in applyRunControls or orderTabs.
  m_runButtons[static_cast<std::size_t>(RunButton::AddToList)] = add;
  // Has to follow the loop, since runButton returns null for Delete until its button has been
  // stored.
  KeyPresses(m_listView, QKeySequence::Delete, runButton(RunButton::Delete));
  m_runButtons[static_cast<std::size_t>(RunButton::Change)] = change;
  auto* listRule = new QFrame(listArea);
  listRule->setGeometry(570, 141, 110, 2);
  listRule->setFrameShape(QFrame::HLine);
  listRule->setFrameShadow(QFrame::Sunken);

  auto* logFrame = new QGroupBox(QtText(kLogFrameCaption), page);
  logFrame->setGeometry(7, 326, 687, 136);
  m_logPane = new LogPane(m_models.log, logFrame);
  m_logPane->setGeometry(1, 23, 684, 111);
  return page;
}

void MainWindow::buildFunctionMenu() {
  QMenu* menu = menuBar()->addMenu(QtText(kFunctionMenuTitle));
  for (const MenuEntry& entry : FunctionMenu()) {
    QAction* action = menu->addAction(QtText(entry.text));
    // Copied out of the entry, because the lambda runs long after the loop and must not hold a
    // reference into the menu table.
    const NavigationCommand command = entry.command;
    connect(
        action, &QAction::triggered, this, [this, command] { emit functionMenuCommand(command); },
        Qt::QueuedConnection);
  }
  // Before "退出", which stays the last entry.
  QAction* open = new QAction(QtText(kOpenPackageMenuText), menu);
  // Calling back() on an empty list is not allowed; a null position makes insertAction append
  // instead.
  menu->insertAction(menu->actions().isEmpty() ? nullptr : menu->actions().back(), open);
  connect(
      open, &QAction::triggered, this, [this] { emit openPackageRequested(); }, Qt::QueuedConnection);
}

void MainWindow::buildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setSizeGripEnabled(false);
  m_statusText = new QLabel(bar);
  m_statusText->setAccessibleName(QtText(kStatusTextName));
  m_progressBar = new QProgressBar(bar);
  m_progressBar->setAccessibleName(QtText(kProgressBarName));
  m_progressBar->setTextVisible(false);
  m_progressBar->setFixedWidth(220);
  bar->addWidget(m_progressBar);
  bar->addWidget(m_statusText, 1);
  // Comes last because it writes to both the label and the progress bar.
  showRunStatus(RunStatusState{});
}

void MainWindow::fitRightColumn() {
  const int bottom = centralWidget()->height();
  // With a client height of 600 the frame gets min(542, 600 - 109 - 2) = 489 pixels and the pane
  // 480. At 700 the designed 542 applies, which gives the pane the 533 it was built with. Below
  // 111 the result turns negative, hence the clamps to zero.
  const int frameHeight = std::min(kRightColumnHeight, bottom - kRightColumnTop - kRightColumnGap);
  m_rightColumn->resize(m_rightColumn->width(), std::max(frameHeight, 0));
  if (m_sidePane != nullptr) {
    // The pane sits inside the frame, 3 pixels from its top and 6 from its bottom.
    m_sidePane->resize(m_sidePane->width(), std::max(frameHeight - 9, 0));
  }
}

void MainWindow::showRunStatus(const RunStatusState& status) {
  // The progress bar is for work under way; a run's totals stand alone.
  const bool idle = status.kind == RunStatusKind::Idle || status.kind == RunStatusKind::Ended;
  const QString text = QtText(status.text);
  m_statusText->setText(text);
  // A named label no longer shows its text to the accessibility bus.
  m_statusText->setAccessibleDescription(text);
  m_progressBar->setVisible(!idle);
  // The maximum is kept at 1 or more, because a range of 0 to 0 turns a QProgressBar into an
  // endless busy indicator. A status with maximum 0 therefore shows an empty bar of range 0 to 1.
  m_progressBar->setRange(0, static_cast<int>(idle ? 1 : std::max<long>(status.maximum, 1)));
  // Set after the range, since a value outside the current range is ignored: going from a maximum
  // of 10 to 50 with value 30, the opposite order would lose the 30.
  m_progressBar->setValue(static_cast<int>(idle ? 0 : status.value));
}

// Tab goes down the collect page as it reads: the address row, the path
// row, the list and its buttons, the log; then the help pane and the right
// column.
void MainWindow::orderTabs() {
  std::vector<QWidget*> chain = {m_addressBox,
                                 runButton(RunButton::AddToList),
                                 m_loginButton,
                                 m_pathBox,
                                 runButton(RunButton::Change),
                                 m_listView,
                                 runButton(RunButton::Delete),
                                 runButton(RunButton::Clear),
                                 runButton(RunButton::Import),
                                 runButton(RunButton::Export),
                                 runButton(RunButton::Generate),
                                 runButton(RunButton::Pause),
                                 runButton(RunButton::Stop),
                                 m_logPane,
                                 m_chatButton};
  for (QSlider* s : m_sliders) chain.push_back(s);
  // Links each widget to the one before it, 17 links for the 18 widgets. setTabOrder needs both
  // widgets in the same window, so this can run only once the pages are inside the stack.
  for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

// Throws std::out_of_range for a value beyond the array, and gives null for a button that has not
// been built yet.
QPushButton* MainWindow::runButton(RunButton button) const { return m_runButtons.at(static_cast<std::size_t>(button)); }

void MainWindow::applyRunControls(const RunControlState& state) {
  const auto set = [this](RunButton button, bool enabled) { runButton(button)->setEnabled(enabled); };
  set(RunButton::Generate, state.generateEnabled);
  set(RunButton::Pause, state.pauseEnabled);
  set(RunButton::Stop, state.stopEnabled);
  set(RunButton::AddToList, state.addToListEnabled);
  set(RunButton::Import, state.importEnabled);
  set(RunButton::Change, state.changeEnabled);
  set(RunButton::Delete, state.deleteEnabled);
  set(RunButton::Clear, state.clearEnabled);
  set(RunButton::Export, state.exportEnabled);
  // A disabled list cannot hold the keyboard focus, so this silences its Delete key as well.
  m_listView->setEnabled(state.listEnabled);
  runButton(RunButton::Pause)->setText(QtText(state.pauseCaption));
}

void MainWindow::showCount() {
  const QString count = QtText(m_models.list.countText());
  m_countLabel->setText(count);
  // A named label no longer shows its text to the accessibility bus.
  m_countLabel->setAccessibleDescription(count);
}

void MainWindow::setBanner(const QImage& picture, const QString& text) {
  m_bannerPicture->setPixmap(QPixmap::fromImage(picture));
  m_bannerText->setText(text);
  // A named label no longer shows its text to the accessibility bus.
  m_bannerText->setAccessibleDescription(text);
}

void MainWindow::setAddressLabel(const QString& text) { m_addressLabel->setText(text); }

void MainWindow::setAddressText(const QString& text) {
  // Setting the same text again would still move the cursor to the end and drop the selection and
  // undo history, which would disturb someone typing.
  if (m_addressBox->text() != text) m_addressBox->setText(text);
}

QString MainWindow::addressText() const { return m_addressBox->text(); }

void MainWindow::showPage(ShellPage page) { m_pages->setCurrentIndex(static_cast<int>(page)); }

ShellPage MainWindow::currentPage() const { return static_cast<ShellPage>(m_pages->currentIndex()); }

void MainWindow::setChatPicture(const QImage& picture) { m_chatButton->setIcon(QIcon(QPixmap::fromImage(picture))); }

void MainWindow::setLoginPicture(const QImage& picture) { m_loginButton->setIcon(QIcon(QPixmap::fromImage(picture))); }

void MainWindow::setSlider(int index, int minimum, int maximum, int start, const QString& accessibleName) {
  QSlider* s = slider(index);
  // The range goes first because setValue clamps to it: under a slider's default range of 0 to 99,
  // a start of 180 would be cut to 99. The index must be 0 to 2, as slider() throws otherwise.
  s->setRange(minimum, maximum);
  s->setValue(start);
  s->setAccessibleName(accessibleName);
}

// The width stays as the constructor fixed it. The new height resizes the central widget, and its
// resize event makes fitRightColumn run.
void MainWindow::setWindowHeight(int height) { setFixedHeight(height); }

void MainWindow::setPageControlHeight(int height) { m_pages->resize(m_pages->width(), height); }

void MainWindow::setHelpPaneHeight(int height) {
  if (m_helpPane != nullptr) m_helpPane->resize(m_helpPane->width(), height);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Refused at the outset, so the close box never closes the window by itself: it is either hidden
  // below or stays open while the owner handles exitRequested.
  event->ignore();
  const bool trayAvailable = m_trayProbe ? m_trayProbe() : QSystemTrayIcon::isSystemTrayAvailable();
  switch (CloseBoxActionFor(trayAvailable)) {
    case CloseBoxAction::HideToTray:
      hide();
      break;
    case CloseBoxAction::ConfirmExit:
      // Emits the signal from the event loop after this handler has returned, so a question the
      // owner opens in answer does not run inside the close event.
      QMetaMethod::fromSignal(&MainWindow::exitRequested).invoke(this, Qt::QueuedConnection);
      break;
  }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // The filter is installed on the central widget only after the right column exists, so
  // fitRightColumn finds its frame even for the first resize.
  if (watched == centralWidget() && event->type() == QEvent::Resize) fitRightColumn();
  if (watched == m_addressBox) {
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
      emit addressPressed();
    else if (event->type() == QEvent::FocusOut)
      emit addressLeft();
  }
  // The base class lets the event through, so the address box still places its cursor and handles
  // the focus change after the signals have gone out.
  return QMainWindow::eventFilter(watched, event);
}

// Only a hide made by the program on a window that is not minimised records the place. A
// spontaneous hide comes from the window system, and the place of a minimised window is not one to
// return to.
void MainWindow::hideEvent(QHideEvent* event) {
  // A window manager places a window anew whenever it is shown again: the
  // place it had when the program hid it is put back on the next show.
  if (!event->spontaneous() && !isMinimized()) m_placeBeforeHide = pos();
  QMainWindow::hideEvent(event);
}

void MainWindow::showEvent(QShowEvent* event) {
  // Show comes before the window is mapped: the window manager is given the
  // place with it, and the window never appears elsewhere first.
  if (!event->spontaneous() && m_placeBeforeHide) {
    // Taking the place out empties the optional, so each recorded place is used once. On the very
    // first show nothing is recorded and the placement is left to the window manager.
    const QPoint place = *std::exchange(m_placeBeforeHide, std::nullopt);
    // Qt still holds that place and would take a move there for no move;
    // the platform window is told it anyway, as a place the user chose.
    if (windowHandle() != nullptr)
      windowHandle()->setFramePosition(place);
    else
      move(place);
  }
  QMainWindow::showEvent(event);
}

void MainWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange) emit activationChanged();
  QMainWindow::changeEvent(event);
}

void MainWindow::addSettingsSection(QWidget* section) { m_settingsPage->addSection(section); }

}  // namespace jhc
