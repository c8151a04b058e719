// Our own pages as the main window shows them, offscreen with the real web
// engine: the skin sliders lie over the top of the right column's pane, so
// the notice page's content (and its scrolling part) starts below the lowest
// of them and the strip under them holds only their caption, left of them.
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QSlider>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QtTest>
#include <algorithm>

#include "app/main_window.hpp"
#include "settings/own_pages.hpp"
#include "support/app_main_window_fixture.hpp"

namespace jhc {

class OwnPagesLayoutTest : public QObject {
  Q_OBJECT
 private slots:
  void noticeContentStartsBelowTheSkinSliders();
};

void OwnPagesLayoutTest::noticeContentStartsBelowTheSkinSliders() {
  QWebEngineProfile profile;
  test::MainWindowFixture f(&profile);
  MainWindow& main = f.main;
  main.show();
  QWebEngineView* pane = main.sidePane();
  QVERIFY(pane != nullptr);

  // The sliders and the pane share a parent: pane coordinates by offset.
  int clearBelow = 0;
  int slidersLeft = pane->width();
  for (int i = 0; i < 3; ++i) {
    const QRect over = main.slider(i)->geometry().translated(-pane->pos()).intersected(pane->rect());
    if (over.isEmpty()) continue;
    clearBelow = std::max(clearBelow, over.bottom() + 1);
    slidersLeft = std::min(slidersLeft, over.left());
  }
  QVERIFY2(clearBelow > 0, "no slider lies over the pane: the page need not keep room");

  const QString page = QString::fromStdString((OwnPagesFolder() / OwnPageEntryOf(OwnPage::Notice).fileName).string());
  QSignalSpy loaded(pane, &QWebEngineView::loadFinished);
  pane->load(QUrl::fromLocalFile(page));
  QVERIFY(loaded.wait(30000));
  QVERIFY(loaded.first().first().toBool());

  QJsonObject boxes;
  bool answered = false;
  pane->page()->runJavaScript(
      QStringLiteral("(() => { const r = e => { const b = document.querySelector(e).getBoundingClientRect();"
                     " return {top: b.top, left: b.left, right: b.right, bottom: b.bottom}; };"
                     " const s = document.scrollingElement;"
                     " return JSON.stringify({content: r('.notice-body'), caption: r('.slider-strip span'),"
                     " pageScrolls: s.scrollHeight > s.clientHeight,"
                     " text: document.querySelector('.notice-body').innerText.length}); })()"),
      [&](const QVariant& result) {
        boxes = QJsonDocument::fromJson(result.toString().toUtf8()).object();
        answered = true;
      });
  QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);
  const QJsonObject content = boxes.value(QStringLiteral("content")).toObject();
  const QJsonObject caption = boxes.value(QStringLiteral("caption")).toObject();
  QVERIFY2(content.value(QStringLiteral("top")).toDouble() >= clearBelow,
           qPrintable(QStringLiteral("content starts at %1, the sliders end at %2")
                          .arg(content.value(QStringLiteral("top")).toDouble())
                          .arg(clearBelow)));
  QVERIFY(caption.value(QStringLiteral("right")).toDouble() <= slidersLeft);
  QVERIFY(caption.value(QStringLiteral("bottom")).toDouble() <= clearBelow + 5);
  // Only the content box scrolls, so nothing scrolls up under the sliders.
  QVERIFY(!boxes.value(QStringLiteral("pageScrolls")).toBool());
  QVERIFY(boxes.value(QStringLiteral("text")).toInt() > 100);
}

}  // namespace jhc

QTEST_MAIN(jhc::OwnPagesLayoutTest)
#include "own_pages_layout_test.moc"
